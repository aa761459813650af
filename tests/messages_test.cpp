#include "app/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "test_support.h"

namespace {

TEST(Messages, NamesShowControlCharactersAndBrokenUtf8Escaped) {
  const struct {
    const char *name;
    const char *shown;
  } cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"C:\\dir\\p.txt", "C:\\dir\\p.txt"},  // backslashes stay as they are
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      {"B\xc3\xb6"
       "ard \xce\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
       "B\xc3\xb6"
       "ard \xce\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},              // U+009B, a terminal's CSI
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},  // U+00A0 is printable
      {"bad \xff\xfe end", "bad \\xff\\xfe end"},
      {"cut \xe6\x97", "cut \\xe6\\x97"},  // a sequence cut short
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto &c : cases) {
    ShownName shown;
    EXPECT_EQ(std::string(show_name(c.name, &shown)), c.shown);
  }
  // The longest name escaped in full still fits, and a longer one is cut.
  ShownName shown;
  const std::string controls(4096, '\x01');
  const std::string result = show_name(controls.c_str(), &shown);
  EXPECT_LT(result.size(), shown_name_size);
  EXPECT_EQ(result.compare(result.size() - 3, 3, "..."), 0);
  const std::string longest(1023, '\x01');
  EXPECT_EQ(std::string(show_name(longest.c_str(), &shown)).size(), 4 * 1023u);
}

// --help and --version tell when standard output cannot take their text.
TEST(Messages, HelpAndVersionReportAFailedWrite) {
  const std::string folder = make_scratch_folder("help-write");
  write_file(folder + "/read-only", "");
  for (const char *option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    // A stream opened for reading fails every write.
    std::FILE *out = std::fopen((folder + "/read-only").c_str(), "rb");
    std::FILE *errors = temporary_stream();
    ASSERT_NE(out, nullptr);
    const char *argv[] = {"xy2gerber", option, nullptr};
    EXPECT_EQ(run_command_line(2, argv, out, errors), 1);
    const std::string message = rewound_contents(errors);
    EXPECT_EQ(message.rfind("xy2gerber: cannot write to standard output: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    std::fclose(out);
    std::fclose(errors);
  }
}

}  // namespace
