// Runs the built program as a user would and checks exit status, standard
// output, standard error and the files it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden_cases.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string program = XY2GERBER_EXE;

std::size_t count_lines(const std::string &text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// A failure prints exactly one line on standard error naming `needle`, and
// nothing on standard output.
void expect_failure(const ProgramRun &run, int status, const std::string &needle) {
  EXPECT_EQ(run.exit_status, status) << run.errors;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(count_lines(run.errors), 1u) << run.errors;
  EXPECT_EQ(run.errors.rfind("xy2gerber: ", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find(needle), std::string::npos) << run.errors;
}

TEST(Program, ConvertsTheShippedSample) {
  const std::string folder = make_scratch_folder("sample");
  const std::string to = folder + "/board.gbr";
  const ProgramRun run =
      run_program(program, {"'" + std::string(XY2GERBER_EXAMPLES) + "/board.xy' '" + to + "' 0.6"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(read_file(to), read_file(std::string(XY2GERBER_EXAMPLES) + "/board.gbr"));
}

TEST(Program, ReproducesTheGoldenCorpus) {
  const std::string folder = make_scratch_folder("golden");
  for (const GoldenCase &c : golden_cases()) {
    SCOPED_TRACE(c.name);
    const std::string to = folder + "/" + c.name + ".gbr";
    const ProgramRun run =
        run_program(program, {"'" + golden_path(c.name + ".xy") + "' '" + to + "' " + c.aperture});
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(to), read_file(golden_path(c.name + ".gbr")));
  }
}

TEST(Program, HelpAndVersionGoToStandardOutput) {
  const ProgramRun help = run_program(program, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: xy2gerber \"FROM TO AP\"\r\n", 0), 0u);
  EXPECT_EQ(help.errors, "");
  const ProgramRun version = run_program(program, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("xy2gerber ", 0), 0u);
  // Standard output is binary: every line ends in CR LF as written, never
  // CR CR LF (the Windows C runtime's text mode adds a CR before each LF).
  for (const std::string &out : {help.out, version.out}) {
    EXPECT_EQ(out.find("\r\r"), std::string::npos);
    std::size_t line_feeds = 0, line_ends = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      line_feeds += out[i] == '\n' ? 1 : 0;
      line_ends += out.compare(i, 2, "\r\n") == 0 ? 1 : 0;
    }
    EXPECT_EQ(line_feeds, line_ends);
  }
}

TEST(Program, PathsWithSpacesAndNonAsciiCharacters) {
  const std::string folder = make_scratch_folder("names") + "/B\xc3\xb6" "ard \xce\xa9";
  fs::create_directory(fs::u8path(folder));
  const std::string from = folder + "/punkte-\xe6\x97\xa5\xe6\x9c\xac.txt";
  const std::string to = folder + "/Lage \xcf\x80 1.gbr";
  write_file(from, "1.5 2.25\r\n-3 4\r\n");
  const ProgramRun run = run_program(program, {"'" + from + "' \"" + to + "\" 0.5"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(read_file(to), expected_photoplot("0.5", {"X15000Y22500D02*X15000Y22500D03*",
                                                      "X-30000Y40000D02*X-30000Y40000D03*"}));
  // A message names the file with the characters it was given.
  const std::string missing = folder + "/fehlt-\xc3\xa4\xe2\x82\xac.txt";
  expect_failure(run_program(program, {"'" + missing + "' '" + to + "' 0.5"}), 1,
                 "cannot open point list \"" + missing + "\"");
}

// Backslashes before quotes, trailing backslashes and embedded quotes
// reach the program unchanged; on Windows this checks the quoting of the
// command line, which the C runtime splits again.
TEST(Program, ArgumentReachesTheProgramUnchanged) {
  const std::string folder = make_scratch_folder("quoting");
  const std::string to = folder + "/o.gbr";
  const std::vector<std::string> names = {
      folder + "/no such\\",          // a field ending in a backslash, then its quote
      folder + "/a\\\\\"b\" c.txt",   // backslashes before an embedded quote
      folder + "/tab\there.txt",
  };
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const std::string quote = name.find('"') == std::string::npos ? "\"" : "'";
    expect_failure(run_program(program, {quote + name + quote + " '" + to + "' 0.5"}), 1,
                   "cannot open point list \"" + name + "\"");
  }
}

TEST(Program, RefusesAWrongCommandLineWithoutTouchingFiles) {
  const std::string folder = make_scratch_folder("usage");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(from, "1 2\n");
  const std::string long_path = folder + "/" + std::string(1100, 'a');
  const std::string paths = "'" + from + "' '" + to + "' ";
  struct Case {
    std::vector<std::string> arguments;
    const char *needle;
  };
  const std::vector<Case> cases = {
      {{}, "expected one argument"},
      {{paths + "0.5", "x"}, "expected one argument \"FROM TO AP\", got 2"},
      {{"'" + from + "' 0.5"}, "holds 2"},
      {{paths + "0.5 extra"}, "holds 4"},
      {{"'" + long_path + "' '" + to + "' 0.5"}, "field \"from\" is too long"},
      {{"'" + from + "' '" + long_path + "' 0.5"}, "field \"to\" is too long"},
      {{paths + std::string(251, '5')}, "field \"ap\" is too long: 251"},
      {{paths + "0.5*%LPC"}, "field \"ap\" must not hold"},
      {{paths + "'0.5\n%MOIN'"}, "field \"ap\" must not hold"},
      {{paths + "5%"}, "field \"ap\" must not hold"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.needle);
    expect_failure(run_program(program, c.arguments), 2, c.needle);
    EXPECT_FALSE(file_exists(to));
  }
}

TEST(Program, AcceptsFieldsUpToTheirLimits) {
  const std::string folder = make_scratch_folder("limits");
  // A 1023-byte path, in folders of at most 200 bytes a name.
  std::string from = folder;
  while (from.size() < 1023 - 201) {
    from += "/" + std::string(200, 'd');
    fs::create_directory(from);
  }
  from += "/" + std::string(1023 - from.size() - 1, 'p');
  ASSERT_EQ(from.size(), 1023u);
  const std::string to = folder + "/o.gbr";
  write_file(from, "1 2\n");
  const std::string ap(250, '9');
  const ProgramRun run = run_program(program, {"'" + from + "' '" + to + "' " + ap});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(read_file(to), expected_photoplot(ap, {"X10000Y20000D02*X10000Y20000D03*"}));
}

TEST(Program, MissingPointListLeavesTheOutputAlone) {
  const std::string folder = make_scratch_folder("missing");
  const std::string to = folder + "/o.gbr";
  write_file(to, "precious");
  expect_failure(run_program(program, {"'" + folder + "/none.txt' '" + to + "' 0.5"}), 1,
                 "cannot open point list \"" + folder + "/none.txt\"");
  EXPECT_EQ(read_file(to), "precious");
  expect_failure(run_program(program, {"'" + folder + "/none.txt' '" + folder + "/new.gbr' 0.5"}),
                 1, "cannot open point list");
  EXPECT_FALSE(file_exists(folder + "/new.gbr"));
}

TEST(Program, RefusesToOverwriteThePointListByAnyName) {
  const std::string folder = make_scratch_folder("same");
  const std::string from = folder + "/p.txt";
  const std::string list = "1 2\n3 4\n";
  write_file(from, list);
  std::vector<std::string> other_names = {from, folder + "/./p.txt", folder + "/../" +
                                                    fs::path(folder).filename().string() + "/p.txt"};
  std::error_code error;
  fs::create_hard_link(from, folder + "/hard.txt", error);
  if (!error) other_names.push_back(folder + "/hard.txt");
  fs::create_symlink(from, folder + "/soft.txt", error);
  if (!error) other_names.push_back(folder + "/soft.txt");
#ifdef _WIN32
  // Windows names are case-blind, and take either slash and ".\\".
  other_names.push_back(folder + "/P.TXT");
  other_names.push_back(folder + "\\.\\p.txt");
  std::string backslashed = from;
  for (char &c : backslashed) c = c == '/' ? '\\' : c;
  other_names.push_back(backslashed);
#endif
  for (const std::string &to : other_names) {
    SCOPED_TRACE(to);
    expect_failure(run_program(program, {"'" + from + "' '" + to + "' 0.5"}), 1, "the same file");
    EXPECT_EQ(read_file(from), list);
  }
}

TEST(Program, ReportsFilesThatCannotBeUsed) {
  const std::string folder = make_scratch_folder("unusable");
  const std::string from = folder + "/p.txt";
  write_file(from, "1 2\n");
  expect_failure(run_program(program, {"'" + from + "' '" + folder + "/no/such/o.gbr' 0.5"}), 1,
                 "cannot create photoplot file");
  expect_failure(run_program(program, {"'" + from + "' '" + folder + "' 0.5"}), 1,
                 "cannot create photoplot file");
#ifndef _WIN32
  expect_failure(run_program(program, {"'" + folder + "' '" + folder + "/o.gbr' 0.5"}), 1,
                 "cannot open point list");
  expect_failure(run_program(program, {"'" + from + "' /dev/full 0.5"}), 1,
                 "cannot write photoplot file \"/dev/full\"");
#endif
}

TEST(Program, BadPointStopsWithItsLineNumber) {
  const std::string folder = make_scratch_folder("bad-point");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(from, "1 2\r\n3 +NAN\r\n");
  expect_failure(run_program(program, {"'" + from + "' '" + to + "' 0.5"}), 1,
                 "line 2: the Y coordinate is not a finite number");
  EXPECT_EQ(read_file(to), expected_photoplot("0.5", {"X10000Y20000D02*X10000Y20000D03*"}, false));
}

TEST(Program, PointListAndPhotoplotMayBeStreams) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/stdin on Windows";
#else
  const std::string folder = make_scratch_folder("streams");
  write_file(folder + "/p.txt", "1.5 2.25\r\n-3 4\r\n");
  const ProgramRun run = run_program(program, {"/dev/stdin /dev/stdout 0.5"}, folder + "/p.txt");
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.out, expected_photoplot("0.5", {"X15000Y22500D02*X15000Y22500D03*",
                                                "X-30000Y40000D02*X-30000Y40000D03*"}));
#endif
}

TEST(Program, StreamsThroughPipesOnBothSides) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/stdin on Windows";
#else
  // Far more than one read block and one pipe buffer, so that reading and
  // writing both go round many times while the other side waits.
  std::string list;
  std::vector<std::string> flashes;
  for (int i = 0; i < 30000; ++i) {
    list += std::to_string(i) + ".5 -" + std::to_string(i) + "\r\n";
    const std::string position =
        "X" + std::to_string(i * 10000 + 5000) + "Y" + std::to_string(-i * 10000);
    flashes.push_back(position + "D02*" + position + "D03*");
  }
  const ProgramRun run = run_program_on_pipes(program, {"/dev/stdin /dev/stdout 0.5"}, list);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.out == expected_photoplot("0.5", flashes)) << "output of " << run.out.size() << " bytes differs";
#endif
}

}  // namespace
