// The conversion as a function from bytes to bytes, as a page in the
// browser calls it: the bytes, messages and status of the program, with no
// file and nothing left in the process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/options.h"
#include "golden_cases.h"
#include "test_support.h"

namespace {

struct BytesRun {
  int status;
  std::string photoplot;
  std::string errors;
};

bool keep_bytes(void *context, const char *bytes, std::size_t count) {
  static_cast<std::string *>(context)->append(bytes, count);
  return true;
}

bool refuse_bytes(void *, const char *, std::size_t) { return false; }

// Converts `list` with the options `words` in `work` (its own when null).
BytesRun convert_bytes(const std::vector<std::string> &words, const std::string &list,
                       const char *ap, ConversionWorkspace *work = nullptr,
                       ByteSink sink = ByteSink{nullptr, nullptr}, unsigned workers = 0) {
  std::vector<const char *> argv{"xy2gerber"};
  for (const std::string &word : words) argv.push_back(word.c_str());
  argv.push_back("list photoplot 1");
  std::FILE *errors = temporary_stream();
  Command command = parse_command_line(static_cast<int>(argv.size()), argv.data(), errors);
  EXPECT_EQ(command.kind, CommandKind::convert);
  if (workers != 0) command.settings.parallel = {workers, 4099, 1};
  BytesRun run{};
  ConversionWorkspace *const own = work != nullptr ? nullptr : make_conversion_workspace();
  if (sink.take == nullptr) sink = ByteSink{keep_bytes, &run.photoplot};
  const ListBytes bytes{.bytes = reinterpret_cast<const unsigned char *>(list.data()),
                        .size = list.size(),
                        .name = "board.pos",
                        .photoplot_name = "board.gbr"};
  run.status =
      convert_list_bytes(work != nullptr ? work : own, bytes, ap, command.settings, sink, errors);
  free_conversion_workspace(own);
  run.errors = rewound_contents(errors);
  std::fclose(errors);
  return run;
}

// Files that exporters wrote, and the golden corpus: the bytes the
// program writes into files.
TEST(BytesConversion, GivesTheProgramsFiles) {
  const std::string examples = XY2GERBER_EXAMPLES;
  for (const WorkedExample &c : worked_examples()) {
    SCOPED_TRACE(c.list);
    const std::string expected = read_file(examples + "/" + c.photoplot);
    ASSERT_FALSE(expected.empty());
    const BytesRun run = convert_bytes(c.options, read_file(examples + "/" + c.list), c.aperture);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.photoplot == expected);
  }
  // One workspace for the whole corpus, as a page keeps one.
  ConversionWorkspace *const work = make_conversion_workspace();
  ASSERT_NE(work, nullptr);
  for (const GoldenCase &c : golden_cases()) {
    SCOPED_TRACE(c.name);
    const BytesRun run =
        convert_bytes({}, read_file(golden_path(c.name + ".xy")), c.aperture.c_str(), work);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
    const std::string expected = read_file(golden_path(c.name + ".gbr"));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(run.photoplot == expected);
  }
  free_conversion_workspace(work);
}

// Refusals and failures: one line naming the list, the status of the
// program, and nothing said of a file.
TEST(BytesConversion, TellsRefusalsAsTheProgramDoes) {
  const struct {
    const char *name;
    std::string list;
    const char *ap;
    int status;
    const char *message;
  } cases[] = {
      {"a Gerber file as the list", "%FSLAX44Y44*%\r\n%MOMM*%\r\nX0Y0D03*\r\n", "0.5", 1,
       "xy2gerber: point list \"board.pos\" looks like a Gerber file, not a list of points"},
      {"a zipped workbook", std::string("PK\x03\x04", 4) + "xl/workbook.xml", "0.5", 1,
       "xy2gerber: point list \"board.pos\" looks like a zip container"},
      {"a point out of range", "1 2\n1e9 0\n", "0.5", 1,
       "xy2gerber: point list \"board.pos\", line 2: the X coordinate is out of range"},
      {"an aperture that is no diameter", "1 2\n", "0,5", 2,
       "xy2gerber: field \"ap\" must be the aperture diameter"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const BytesRun run = convert_bytes({}, c.list, c.ap);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors.rfind(c.message, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find("photoplot file"), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
  const BytesRun refused =
      convert_bytes({}, "1 2\n", "0.5", nullptr, ByteSink{refuse_bytes, nullptr});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("cannot write photoplot file \"board.gbr\""), std::string::npos)
      << refused.errors;
}

// A conversion called as a function changes nothing in the process: the
// signals' actions stay the caller's, and a list converted after others,
// shared among workers, gives the bytes it gives alone and from a file.
TEST(BytesConversion, LeavesTheProcessAsItWas) {
  using Handler = void (*)(int);
  const Handler before = std::signal(SIGINT, SIG_IGN);
  std::string long_list;
  for (int i = 0; i < 200000; ++i)
    long_list += std::to_string(i % 977) + "." + std::to_string(i % 10) + " -" +
                 std::to_string(i % 313) + ".25\n";
  const std::vector<std::string> shared = {"--x2"};
  const BytesRun alone = convert_bytes(shared, long_list, "0.5", nullptr, {}, 3);
  ConversionWorkspace *const work = make_conversion_workspace();
  ASSERT_NE(work, nullptr);
  convert_bytes({"--table"}, "Ref,X,Y\nR1,1,2\nR2,1e9,0\n", "0.5", work, {}, 2);
  convert_bytes({}, long_list.substr(0, 100000) + "1e9 0\n" + long_list, "0.5", work, {}, 3);
  const BytesRun after = convert_bytes(shared, long_list, "0.5", work, {}, 3);
  free_conversion_workspace(work);
  EXPECT_EQ(after.status, 0);
  EXPECT_TRUE(after.photoplot == alone.photoplot);
  EXPECT_GT(alone.photoplot.size(), 3000000u);
  // The list shared among workers reads at places in memory as in a file.
  EXPECT_TRUE(alone.photoplot == convert_with_options(shared, long_list, "0.5", "bytes").photoplot);
  EXPECT_EQ(std::signal(SIGINT, before), SIG_IGN);
}

}  // namespace
