// Runs the built program as a user would and checks exit status, standard
// output, standard error and the files it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#endif

#include "app/command_line.h"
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

// The names in a folder, dot files included.
std::vector<std::string> folder_listing(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(fs::u8path(folder)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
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

// The README's worked examples, with their command lines: a placement file
// with comment lines and X, Y in columns 4 and 5; a CSV with a preamble and
// quoted values with units; a list in mils; a table with a diameter for
// each point; a placement file moved to a new origin; one side of a table
// in UTF-16; component layers of both sides from a KiCad CSV, an Altium
// text export and a JLC CPL (golden_cases.h).
TEST(Program, ConvertsTheWorkedExamples) {
  const std::string folder = make_scratch_folder("worked-examples");
  const std::string examples = XY2GERBER_EXAMPLES;
  for (const WorkedExample &c : worked_examples()) {
    SCOPED_TRACE(c.list);
    const std::string to = folder + "/" + c.photoplot;
    std::vector<std::string> arguments = c.options;
    arguments.push_back("'" + examples + "/" + c.list + "' '" + to + "' " + c.aperture);
    const ProgramRun run = run_program(program, arguments);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(to), read_file(examples + "/" + c.photoplot));
  }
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
    // The corpus holds what the warnings are for (text after a Ctrl-Z,
    // a line without numbers); they change nothing in the file.
    EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
    EXPECT_EQ(read_file(to), read_file(golden_path(c.name + ".gbr")));
  }
}

TEST(Program, HelpAndVersionGoToStandardOutput) {
  const ProgramRun help = run_program(program, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: xy2gerber [OPTION]... \"FROM TO AP\"\r\n"
                           "   or: xy2gerber [OPTION]... FROM TO AP\r\n",
                           0),
            0u);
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
  const std::string folder = make_scratch_folder("names") +
                             "/B\xc3\xb6"
                             "ard \xce\xa9";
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

// FROM TO AP as three words, each exactly as the shell gave it: blanks,
// apostrophes and commas in names just work. The one argument that splits
// such a name shows the fields it found, and the three words that work.
TEST(Program, ThreeWordsAsTheShellGaveThem) {
  // (Windows takes no double quote in a name.)
  const std::string folder = make_scratch_folder("three words") + "/O'Neil board";
  fs::create_directory(fs::u8path(folder));
  const std::string from = folder + "/pick and place.pos";
  const std::string to = folder + "/top, centre.gbr";
  write_file(from, "1.5 2.25\n");
  const std::vector<std::string> flashes = {"X15000Y22500D02*X15000Y22500D03*"};
  const ProgramRun run = run_program(program, {"--quiet", from, to, "0.5"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(read_file(to), expected_photoplot("0.5", flashes));
  const ProgramRun after_dashes = run_program(program, {"--", from, to, "2.54"});
  EXPECT_EQ(after_dashes.exit_status, 0) << after_dashes.errors;
  EXPECT_EQ(read_file(to), expected_photoplot("2.54", flashes));

  // The one argument with a folder of blanks, unquoted.
  const std::string plain_folder = make_scratch_folder("one argument") + "/my boards";
  fs::create_directory(fs::u8path(plain_folder));
  const std::string plain_from = plain_folder + "/a.pos";
  write_file(plain_from, "1.5 2.25\n");
  const std::string plain_to = plain_folder + "/a.gbr";
  expect_failure(run_program(program, {plain_from + " " + plain_to + " 0,5"}), 2,
                 "; AP \"0,5\" has a decimal comma: write 0.5; try: xy2gerber [OPTION]... \"" +
                     plain_from + "\" \"" + plain_to + "\" 0.5 (see xy2gerber --help)");
  // An apostrophe opens a quote that never closes.
  const std::string apostrophe = plain_folder + "/O'Brien.pos";
  write_file(apostrophe, "1 2\n");
  expect_failure(run_program(program, {apostrophe + " out.gbr 0.5"}), 2,
                 "a single quote is not closed (an apostrophe in a name?); try: xy2gerber "
                 "[OPTION]... \"" +
                     apostrophe + "\" \"out.gbr\" 0.5");
  EXPECT_FALSE(file_exists(plain_to));
  EXPECT_FALSE(file_exists("out.gbr"));
}

// Backslashes before quotes, trailing backslashes and embedded quotes
// reach the program unchanged; on Windows this checks the quoting of the
// command line, which the C runtime splits again.
TEST(Program, ArgumentReachesTheProgramUnchanged) {
  const std::string folder = make_scratch_folder("quoting");
  const std::string to = folder + "/o.gbr";
  const std::vector<std::string> names = {
      folder + "/no such\\",         // a field ending in a backslash, then its quote
      folder + "/a\\\\\"b\" c.txt",  // backslashes before an embedded quote
      folder + "/tab\there.txt",
  };
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const std::string quote = name.find('"') == std::string::npos ? "\"" : "'";
    std::string shown;  // as a message shows it: the tab escaped
    for (const char c : name) shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    expect_failure(run_program(program, {quote + name + quote + " '" + to + "' 0.5"}), 1,
                   "cannot open point list \"" + shown + "\"");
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
    std::string needle;
  };
  const std::vector<Case> cases = {
      {{}, "expected FROM TO AP, as three words or as one argument \"FROM TO AP\", but got 0"},
      {{paths + "0.5", "x"}, "but got 2 words"},
      {{from, to, "0.5", "x"}, "but got 4 words"},
      {{"'" + from + "' 0.5"}, "holds 2: \"" + from + "\", \"0.5\""},
      {{paths + "0.5 extra"}, "holds 4"},
      {{from, to, "0,5"},
       "field \"ap\" must be the aperture diameter in millimetres as a decimal number (such as "
       "0.5, 1 or .25), but holds \"0,5\": write 0.5, with a point"},
      {{from, "", "0.5"}, "field \"to\" is empty"},
      {{from, to, std::string(251, '5')}, "field \"ap\" is too long: 251"},
      {{"'' '" + to + "' 0.5"}, "field \"from\" is empty: it must name the point list"},
      {{"'" + from + "' '' 0.5"}, "field \"to\" is empty: it must name the photoplot file"},
      {{"'" + from + "' \"\" 0.5"}, "field \"to\" is empty"},
      {{"'" + long_path + "' '" + to + "' 0.5"}, "field \"from\" is too long"},
      {{"'" + from + "' '" + long_path + "' 0.5"}, "field \"to\" is too long"},
      {{paths + std::string(251, '5')}, "field \"ap\" is too long: 251"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.needle);
    expect_failure(run_program(program, c.arguments), 2, c.needle);
    EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"p.txt"});
  }
}

// The aperture is a diameter as the format writes one: digits and at most
// one decimal point. Anything else would make a file that readers take
// wrongly or not at all; it is refused before any file is touched, with
// the text shown as given (control characters escaped).
TEST(Program, ApertureMustBeADecimalNumber) {
  const std::string folder = make_scratch_folder("aperture");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(from, "1 2\n");
  const std::string paths = "'" + from + "' '" + to + "' ";
  const struct {
    const char *field;  // as written in the argument
    const char *shown;  // as the message shows it
  } refused[] = {
      {"''", "\"\""},           {"-1", "\"-1\""},
      {"+1", "\"+1\""},         {"abc", "\"abc\""},
      {"0.5mm", "\"0.5mm\""},   {"1e3", "\"1e3\""},
      {".", "\".\""},           {"1.2.3", "\"1.2.3\""},
      {"' 0.5'", "\" 0.5\""},   {"0.5*%LPC", "\"0.5*%LPC\""},
      {"5%", "\"5%\""},         {"'0.5\n%MOIN'", "\"0.5\\n%MOIN\""},
      {"'p.gbr'", "\"p.gbr\""},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.field);
    expect_failure(run_program(program, {paths + c.field}), 2,
                   std::string("field \"ap\" must be the aperture diameter in millimetres as a "
                               "decimal number (such as 0.5, 1 or .25), but holds ") +
                       c.shown);
    EXPECT_FALSE(file_exists(to));
  }
  // Fields swapped: the aperture stands where the photoplot file should.
  expect_failure(run_program(program, {"'" + from + "' 0.6 '" + to + "'"}), 2, "field \"ap\"");
  EXPECT_FALSE(file_exists(folder + "/0.6"));
  // Accepted texts are copied as written, never reformatted.
  for (const char *ap : {"0.5", "1", ".25", "2.", "0", "10.000"}) {
    SCOPED_TRACE(ap);
    const ProgramRun run = run_program(program, {paths + ap});
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(read_file(to), expected_photoplot(ap, {"X10000Y20000D02*X10000Y20000D03*"}));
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
  write_file(to, "G04 precious*\r\nM02*\r\n");
  expect_failure(run_program(program, {"'" + folder + "/none.txt' '" + to + "' 0.5"}), 1,
                 "cannot open point list \"" + folder + "/none.txt\"");
  EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
  expect_failure(run_program(program, {"'" + folder + "/none.txt' '" + folder + "/new.gbr' 0.5"}),
                 1, "cannot open point list");
  EXPECT_FALSE(file_exists(folder + "/new.gbr"));
}

// Nothing lost by a slip: FROM and TO swapped, or TO naming a file that is
// no photoplot, leave every file as it was, with one line that says why;
// --force replaces such a file, and an empty or missing TO is made as
// always.
TEST(Program, NeverReplacesAFileThatIsNoPhotoplotWithoutForce) {
  const std::string folder = make_scratch_folder("slips");
  const std::string placement = folder + "/copy.pos", gerber = folder + "/copy.gbr";
  const std::string list = "Ref,Val,PosX,PosY\nR1,10k,1,2\n";
  const std::string earlier = expected_photoplot("0.5", {"X10000Y20000D02*X10000Y20000D03*"});
  write_file(placement, list);
  write_file(gerber, earlier);
  // Swapped: the Gerber file named as the list.
  expect_failure(run_program(program, {"'" + gerber + "' '" + placement + "' 0.5"}), 1,
                 "looks like a Gerber file, not a list of points: are FROM and TO swapped?");
  // TO a list, a document: kept.
  write_file(folder + "/p.txt", "1 2\n");
  expect_failure(
      run_program(program, {"'" + folder + "/p.txt' '" + placement + "' 0.5"}), 1,
      "a file of that name exists and is no Gerber file (it begins \"Ref,Val,PosX,PosY\"); "
      "it is kept: give --force to replace it");
  EXPECT_EQ(read_file(placement), list);
  EXPECT_EQ(read_file(gerber), earlier);
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"copy.gbr", "copy.pos", "p.txt"}));
  // With --force it is replaced; an earlier photoplot, an empty file and
  // no file at all are replaced or made without it.
  const std::string made = expected_photoplot("0.5", {"X10000Y20000D02*X10000Y20000D03*"});
  const ProgramRun forced =
      run_program(program, {"--force", "'" + folder + "/p.txt' '" + placement + "' 0.5"});
  EXPECT_EQ(forced.exit_status, 0) << forced.errors;
  EXPECT_EQ(read_file(placement), made);
  write_file(folder + "/empty.gbr", "");
  for (const char *to : {"/copy.gbr", "/empty.gbr", "/new.gbr"}) {
    const ProgramRun run =
        run_program(program, {"'" + folder + "/p.txt' '" + folder + to + "' 0.5"});
    EXPECT_EQ(run.exit_status, 0) << to << run.errors;
    EXPECT_EQ(read_file(folder + to), made) << to;
  }
}

TEST(Program, RefusesToOverwriteThePointListByAnyName) {
  const std::string folder = make_scratch_folder("same");
  const std::string from = folder + "/p.txt";
  const std::string list = "1 2\n3 4\n";
  write_file(from, list);
  std::vector<std::string> other_names = {
      from, folder + "/./p.txt", folder + "/../" + fs::path(folder).filename().string() + "/p.txt"};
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

// A failed conversion leaves the photoplot file as it was: an existing
// file keeps its bytes, a new one is not made, and nothing else is left in
// the folder. The message names the line where the conversion stopped.
TEST(Program, FailedConversionLeavesThePhotoplotFileAsItWas) {
  const std::string folder = make_scratch_folder("bad-point");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  // Long enough that the file has been written to before the bad point.
  std::string list;
  for (int i = 0; i < 100000; ++i) list += std::to_string(i) + " 2\r\n";
  write_file(from, list + "3 +NAN\r\n4 4\r\n");
  const ProgramRun missing = run_program(program, {"'" + from + "' '" + to + "' 0.5"});
  expect_failure(missing, 1, "line 100001: the Y coordinate is not a finite number");
  EXPECT_NE(missing.errors.find("no photoplot file was made"), std::string::npos);
  EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"p.txt"});

  write_file(to, "G04 precious*\r\nM02*\r\n");
  const ProgramRun existing = run_program(program, {"'" + from + "' '" + to + "' 0.5"});
  expect_failure(existing, 1, "line 100001: the Y coordinate is not a finite number");
  EXPECT_NE(existing.errors.find("keeps its former content"), std::string::npos);
  EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "p.txt"}));
}

#ifndef _WIN32
// The file is replaced whole: a symbolic link stays a link to the file it
// names, which gets the new bytes and keeps its permission bits.
TEST(Program, ReplacesTheFileALinkNamesAndKeepsItsMode) {
  const std::string folder = make_scratch_folder("replace");
  const std::string from = folder + "/p.txt";
  write_file(from, "1 2\n");
  fs::create_directory(folder + "/real");
  write_file(folder + "/real/o.gbr", "G04 old*\r\nM02*\r\n");
  fs::permissions(folder + "/real/o.gbr",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/o.gbr", folder + "/link.gbr");
  const ProgramRun run = run_program(program, {"'" + from + "' '" + folder + "/link.gbr' 0.5"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_TRUE(fs::is_symlink(folder + "/link.gbr"));
  EXPECT_EQ(read_file(folder + "/real/o.gbr"),
            expected_photoplot("0.5", {"X10000Y20000D02*X10000Y20000D03*"}));
  EXPECT_EQ(fs::status(folder + "/real/o.gbr").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder_listing(folder + "/real"), std::vector<std::string>{"o.gbr"});
  // A link to a file not made yet makes it.
  fs::create_symlink("real/new.gbr", folder + "/dangling.gbr");
  EXPECT_EQ(run_program(program, {"'" + from + "' '" + folder + "/dangling.gbr' 0.5"}).exit_status,
            0);
  EXPECT_TRUE(fs::is_symlink(folder + "/dangling.gbr"));
  EXPECT_EQ(read_file(folder + "/real/new.gbr"), read_file(folder + "/real/o.gbr"));
}

// Two runs writing the same file at once leave one of the two whole
// results, never a mix, and no temporary file behind.
TEST(Program, ConcurrentRunsLeaveOneWholeResult) {
  const std::string folder = make_scratch_folder("concurrent");
  std::string first_list, second_list;
  std::vector<std::string> first_flashes, second_flashes;
  for (int i = 0; i < 40000; ++i) {
    first_list += std::to_string(i) + " 1\n";
    second_list += "2 " + std::to_string(i) + "\n";
    const std::string a = "X" + std::to_string(i * 10000) + "Y10000";
    const std::string b = "X20000Y" + std::to_string(i * 10000);
    first_flashes.push_back(a + "D02*" + a + "D03*");
    second_flashes.push_back(b + "D02*" + b + "D03*");
  }
  write_file(folder + "/a.txt", first_list);
  write_file(folder + "/b.txt", second_list);
  const std::string first = expected_photoplot("0.5", first_flashes);
  const std::string second = expected_photoplot("0.5", second_flashes);
  const std::string to = folder + "/o.gbr";
  for (int round = 0; round < 5; ++round) {
    ProgramRun runs[2];
    std::thread other(
        [&] { runs[1] = run_program(program, {"'" + folder + "/b.txt' '" + to + "' 0.5"}); });
    runs[0] = run_program(program, {"'" + folder + "/a.txt' '" + to + "' 0.5"});
    other.join();
    EXPECT_EQ(runs[0].exit_status, 0) << runs[0].errors;
    EXPECT_EQ(runs[1].exit_status, 0) << runs[1].errors;
    const std::string result = read_file(to);
    EXPECT_TRUE(result == first || result == second)
        << "round " << round << ": a mix of " << result.size() << " bytes";
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"a.txt", "b.txt", "o.gbr"}));
  }
}

// One FIFO as both files would wait for ever for its other end.
TEST(Program, RefusesOneFifoAsBothFiles) {
  const std::string folder = make_scratch_folder("fifo");
  const std::string fifo = folder + "/f";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  symlink("f", (folder + "/link").c_str());
  for (const std::string &to : {fifo, folder + "/link"}) {
    SCOPED_TRACE(to);
    expect_failure(run_program(program, {"'" + fifo + "' '" + to + "' 0.5"}, "", 20), 1,
                   "are the same FIFO");
  }
}

// Starts the program on the FIFO `fifo` in `folder` (two points written,
// the FIFO kept open so that the run waits half way), waits until the
// folder holds more than `files` entries (its temporaries are made), and
// ends it with `signal_number`, which must be how it ends.
void end_half_way_run(const std::string &folder, const std::string &fifo,
                      const std::vector<std::string> &arguments, std::size_t files,
                      int signal_number) {
  const int feed = open(fifo.c_str(), O_RDWR);  // does not wait for the reader
  ASSERT_GE(feed, 0);
  ASSERT_EQ(write(feed, "1 2\n3 4\n", 8), 8);
  const int child = start_program(program, arguments);
  ASSERT_GT(child, 0);
  bool temporaries_seen = false;
  for (int wait = 0; wait < 2000 && !temporaries_seen; ++wait) {
    temporaries_seen = folder_listing(folder).size() > files;
    if (!temporaries_seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(temporaries_seen);
  // Let it settle into waiting for more of the list.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(child, signal_number);
  int status = 0;
  waitpid(child, &status, 0);
  close(feed);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
}

// A run ended by a signal (Ctrl-C, kill, a closed terminal, a limit, a
// timer, a fault) removes its temporary file, and the file it was to
// replace keeps its bytes; the run ends as that signal ends it. The list
// is a FIFO kept open, so that the run is surely half way when it ends.
TEST(Program, EndedRunLeavesNoTemporaryFile) {
  const std::string folder = make_scratch_folder("signals");
  const std::string fifo = folder + "/points", to = folder + "/o.gbr";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The signals that dump core must not leave core files about.
  struct rlimit no_core = {0, 0};
  getrlimit(RLIMIT_CORE, &no_core);
  no_core.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &no_core);
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
#ifdef XY2GERBER_NATIVE
  // An emulator keeps some signals for itself and renumbers the real-time
  // ones; a sanitizer takes the faults as its own findings.
  signals.insert(signals.end(), {SIGQUIT, SIGPIPE, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGABRT, SIGRTMIN, SIGRTMAX});
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGSYS});
#endif
#endif
  for (const int signal_number : signals) {
    SCOPED_TRACE(signal_number);
    write_file(to, "G04 precious*\r\nM02*\r\n");
    end_half_way_run(folder, fifo, {"'" + fifo + "' '" + to + "' 0.5"}, 2, signal_number);
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "points"}));
    EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
  }
}

// With --preview a run has two temporary files, the photoplot file's and
// its picture's: a signal removes both, and both earlier files keep their
// bytes.
TEST(Program, EndedRunLeavesNeitherTemporaryOfAPicture) {
  const std::string folder = make_scratch_folder("signals-preview");
  const std::string fifo = folder + "/points", to = folder + "/o.gbr", svg = folder + "/o.svg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    write_file(to, "G04 precious*\r\nM02*\r\n");
    write_file(svg, "<svg/>\n");
    end_half_way_run(folder, fifo, {"--preview", svg, "'" + fifo + "' '" + to + "' 0.5"}, 4,
                     signal_number);
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "o.svg", "points"}));
    EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
    EXPECT_EQ(read_file(svg), "<svg/>\n");
  }
}

// The program's run inside a host of its own (a test runner, a fuzzer, a
// page) whose SIGALRM handler returns: the signal, come while the
// temporary file exists, removes it and reaches the host's handler, and the
// run then stops with its line instead of writing on into a removed file.
// Once the run is over, the host's actions are its own again.
int host_alarms = 0;
void count_host_alarm(int) { ++host_alarms; }

TEST(Program, HostHandlerThatReturnsStopsTheRun) {
  const std::string folder = make_scratch_folder("host-handler");
  const std::string fifo = folder + "/points", to = folder + "/o.gbr";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file(to, "G04 precious*\r\nM02*\r\n");
  struct sigaction host {
  }, before_alarm{}, before_interrupt{};
  host.sa_handler = count_host_alarm;
  sigemptyset(&host.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &host, &before_alarm), 0);
  sigaction(SIGINT, nullptr, &before_interrupt);
  host_alarms = 0;
  const int feed = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  ASSERT_EQ(write(feed, "1 2\n3 4\n", 8), 8);

  const std::string argument = "'" + fifo + "' '" + to + "' 0.5";
  const char *argv[] = {"xy2gerber", argument.c_str(), nullptr};
  std::FILE *errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  int status = -1;
  std::thread run([&] { status = run_program(2, argv, stdout, errors); });
  bool temporary_seen = false;
  for (int wait = 0; wait < 2000 && !temporary_seen; ++wait) {
    temporary_seen = folder_listing(folder).size() > 2;
    if (!temporary_seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(temporary_seen);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // To the run's own thread, so that the signal breaks into its read.
  pthread_kill(run.native_handle(), SIGALRM);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // More of the list, then its end: a run that went on would finish.
  ASSERT_EQ(write(feed, "5 6\n", 4), 4);
  close(feed);
  run.join();

  std::rewind(errors);
  char text[4096] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, errors);
  std::fclose(errors);
  const std::string message(text, length);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count_lines(message), 1u) << message;
  EXPECT_NE(message.find("stopped by SIGALRM"), std::string::npos) << message;
  EXPECT_NE(message.find("keeps its former content"), std::string::npos) << message;
  EXPECT_EQ(host_alarms, 1);
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "points"}));
  EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
  // The host's actions, as they were.
  struct sigaction now {};
  sigaction(SIGALRM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, count_host_alarm);
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before_interrupt.sa_handler);
  sigaction(SIGALRM, &before_alarm, nullptr);
}

// A signal the caller set to be ignored stays ignored: the run goes on and
// makes its file.
TEST(Program, IgnoredSignalStaysIgnored) {
  const std::string folder = make_scratch_folder("ignored-signal");
  const std::string fifo = folder + "/points", to = folder + "/o.gbr";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int feed = open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // the child must not hold it too
  ASSERT_GE(feed, 0);
  ASSERT_EQ(write(feed, "1 2\n", 4), 4);
  // Spawned children keep the signals their parent ignores.
  const auto before = std::signal(SIGUSR1, SIG_IGN);
  const int child = start_program(program, {"'" + fifo + "' '" + to + "' 0.5"});
  std::signal(SIGUSR1, before);
  ASSERT_GT(child, 0);
  for (int wait = 0; wait < 2000 && folder_listing(folder).size() < 2; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(child, SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(write(feed, "3 4\n", 4), 4);
  close(feed);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(to), expected_photoplot("0.5", {"X10000Y20000D02*X10000Y20000D03*",
                                                      "X30000Y40000D02*X30000Y40000D03*"}));
}
#endif

// A name holding a line feed or terminal controls still makes one line,
// with those characters shown escaped.
TEST(Program, MessagesShowControlCharactersEscaped) {
  const std::string folder = make_scratch_folder("controls");
  const std::string name = "/a\nb\x1b[31mc\x7f.txt";
  const ProgramRun run = run_program(program, {"'" + folder + name + "' o.gbr 0.5"});
  expect_failure(run, 1, "cannot open point list \"" + folder + "/a\\nb\\x1b[31mc\\x7f.txt\"");
  EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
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

// "-" is standard input as FROM and standard output as TO, on every
// system, as three words or in the one argument; standard input is read
// from where it stands.
TEST(Program, DashIsTheStandardStream) {
  const std::string folder = make_scratch_folder("dash");
  const std::string list = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(list, "1.5 2.25\r\n-3 4\r\n");
  const std::string expected = expected_photoplot(
      "0.5", {"X15000Y22500D02*X15000Y22500D03*", "X-30000Y40000D02*X-30000Y40000D03*"});
  const ProgramRun from_input = run_program(program, {"-", to, "0.5"}, list);
  EXPECT_EQ(from_input.exit_status, 0) << from_input.errors;
  EXPECT_EQ(read_file(to), expected);
  const ProgramRun to_output = run_program(program, {list, "-", "0.5"});
  EXPECT_EQ(to_output.exit_status, 0) << to_output.errors;
  EXPECT_EQ(to_output.out, expected);
  const ProgramRun both = run_program(program, {"- - 0.5"}, list);
  EXPECT_EQ(both.exit_status, 0) << both.errors;
  EXPECT_EQ(both.out, expected);
  EXPECT_EQ(both.errors, "");
  // A table on standard input, its summary naming the list "-".
  write_file(list, "Ref,X,Y\nR1,1.5,2.25\n");
  const ProgramRun table = run_program(program, {"--table", "--summary", "-", "-", "0.5"}, list);
  EXPECT_EQ(table.exit_status, 0) << table.errors;
  EXPECT_EQ(flash_lines(table.out), std::vector<std::string>{"X15000Y22500D02*X15000Y22500D03*"});
  EXPECT_EQ(table.errors.rfind("xy2gerber: point list \"-\": 1 point written", 0), 0u)
      << table.errors;
  // An empty line ends the list; the text after it is told of, as from a
  // file.
  write_file(list, "1 2\n\n3 4\n");
  const ProgramRun ended = run_program(program, {"-", "-", "0.5"}, list);
  EXPECT_EQ(ended.exit_status, 0) << ended.errors;
  EXPECT_EQ(flash_lines(ended.out), std::vector<std::string>{"X10000Y20000D02*X10000Y20000D03*"});
  EXPECT_NE(ended.errors.find("point list \"-\" ended at the empty line 2, but lines with text "
                              "follow (the first is line 3)"),
            std::string::npos)
      << ended.errors;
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
  // Points up to 30 m from the origin: the unit is stated, so that no
  // warning that the list may be in mil is given.
  const ProgramRun run =
      run_program_on_pipes(program, {"--units", "mm", "/dev/stdin /dev/stdout 0.5"}, list);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.out == expected_photoplot("0.5", flashes))
      << "output of " << run.out.size() << " bytes differs";
#endif
}

}  // namespace
