/*
 * Tests the field splitter in fields/fields.h. Table cases run CountFields and CopyField to pin
 * down how white space, commas, semicolons, quotes and high bytes split a line. Other tests check
 * field numbers out of range, truncation to a short buffer with the full length still reported,
 * and that walking fields in place with FirstLineField and NextLineField finds the same fields
 * that CopyLineField copies.
 */
#include "fields/fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies fields 1 through CountFields(text), since field numbers start at 1; 64 bytes hold every
// field in the tables below.
std::vector<std::string> all_fields(const char *text) {
  std::vector<std::string> fields;
  char buffer[64];
  const std::int32_t count = CountFields(text);
  for (std::int32_t n = 1; n <= count; ++n) {
    CopyField(text, n, buffer, sizeof buffer);
    fields.emplace_back(buffer);
  }
  return fields;
}

struct SplitCase {
  const char *text;
  std::vector<std::string> fields;
};

TEST(Fields, SplitsOnWhiteSpaceCommasAndSemicolons) {
  // A comma or semicolon with white space around it is one separator, but ",," leaves an empty
  // field between, and a leading or trailing comma adds an empty field at that end. White space
  // alone makes no field, so "" and "   \t " give none. Either quote groups separators into a
  // field and joins with text beside it, as "my' 'file.txt" becomes one field, and an unclosed
  // quote runs to the end.
  const std::vector<SplitCase> cases = {
      {"12.5 3.25 0", {"12.5", "3.25", "0"}},
      {"12.5\t3.25\t0", {"12.5", "3.25", "0"}},
      {"12.5,3.25,0", {"12.5", "3.25", "0"}},
      {"12.5; 3.25; 0", {"12.5", "3.25", "0"}},
      {"  12.5 ,\t3.25  ;0  ", {"12.5", "3.25", "0"}},
      {"12.5    3.25", {"12.5", "3.25"}},
      {"a,,b", {"a", "", "b"}},
      {",b", {"", "b"}},
      {"a,", {"a", ""}},
      {"a\v\fb\r", {"a", "b"}},
      {"", {}},
      {"   \t ", {}},
      {"'my points.txt' board.gbr 0.5", {"my points.txt", "board.gbr", "0.5"}},
      {"\"C:\\my dir\\pts.txt\" out.gbr 0.5", {"C:\\my dir\\pts.txt", "out.gbr", "0.5"}},
      {"'a, b;c' d", {"a, b;c", "d"}},
      {"my' 'file.txt x", {"my file.txt", "x"}},
      {"\"it's\" x", {"it's", "x"}},
      {"'' x ''", {"", "x", ""}},
      {"'unclosed quote", {"unclosed quote"}},
      {"\xff\xfe 1", {"\xff\xfe", "1"}},
  };
  for (const SplitCase &c : cases) EXPECT_EQ(all_fields(c.text), c.fields) << "text: " << c.text;
}

TEST(Fields, FieldBeyondTheLastIsEmpty) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // Field 3 of a two-field line, field 0 and field 99 all copy as an empty string with length 0;
  // the 'x' fill shows that the terminator really is written.
  EXPECT_EQ(CopyLineField("1 2", 3, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(CopyLineField("1 2", 0, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(CopyLineField("1 2", 99, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(Fields, NeverWritesPastTheBufferAndReportsTheFullLength) {
  const std::string long_field(40, 'a');
  const std::string text = "x " + long_field + " y";
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  // Only the first 8 bytes are offered; the rest must stay untouched.
  EXPECT_EQ(CopyField(text.c_str(), 2, buffer, 8), 40u);
  EXPECT_EQ(std::string(buffer), std::string(7, 'a'));
  EXPECT_EQ(std::string(buffer + 8, 4), "####");
  // With 2 bytes the one-character field "x" fits whole with its terminator.
  EXPECT_EQ(CopyField(text.c_str(), 1, buffer, 2), 1u);
  EXPECT_STREQ(buffer, "x");
}

// Walks the fields of `line` in place, the way the point reader does, and
// checks every field against CopyLineField: an unquoted field's characters
// in place are its text, and a quoted one is flagged. Each field is also
// re-entered from every position inside its leading run of ordinary
// characters, where a reader that scanned a number from the field's start
// would resume.
void expect_walk_agrees_with_copy(const char *line) {
  const auto ends_field = [](char c) {
    return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ';';
  };
  char copied[64];
  const char *start = FirstLineField(line);
  // Going two fields past the last checks that the walk stays on the final NUL while the copies
  // come back empty.
  for (std::int32_t n = 1; n <= CountFields(line) + 2; ++n) {
    CopyLineField(line, n, copied, sizeof copied);
    bool quoted = false;
    const char *const next = NextLineField(start, &quoted);
    std::size_t run = 0;  // ordinary characters at the start of the field
    while (!ends_field(start[run]) && start[run] != '\'' && start[run] != '"') ++run;
    // In place, a quoted field's characters are not its value, so only the stop at a quote is
    // checked.
    if (quoted) {
      EXPECT_TRUE(start[run] == '\'' || start[run] == '"') << "line: " << line << ", field " << n;
    } else {
      EXPECT_TRUE(ends_field(start[run])) << "line: " << line << ", field " << n;
      EXPECT_EQ(std::string(start, run), copied) << "line: " << line << ", field " << n;
    }
    // Resuming at any offset from 1 through run, including the stop itself, must give the same
    // next field and the same quoted flag.
    for (std::size_t k = 1; k <= run; ++k) {
      bool quoted_inside = false;
      EXPECT_EQ(NextLineField(start + k, &quoted_inside), next)
          << "line: " << line << ", field " << n;
      EXPECT_EQ(quoted_inside, quoted) << "line: " << line << ", field " << n;
    }
    start = next;
  }
  EXPECT_EQ(*start, '\0') << "line: " << line;
}

TEST(Fields, WalkingInPlaceAgreesWithCopying) {
  // Lines such as "12.5mm", "'12'.5" and "2'3 4'" put quotes or letters after ordinary characters,
  // so the quoted flag is tested where a quote starts mid-field.
  const char *const lines[] = {
      "12.5 3.25 0",
      "12.5\t3.25\t0",
      "  12.5 ,\t3.25  ;0  ",
      "a,,b",
      ",b",
      "a,",
      ";;",
      "",
      "   \t ",
      "12.5mm 3x +INF",
      "'12'.5 3 0",
      "1 \"2\" 3",
      "1 2'3 4' 5",
      "'a, b;c' d",
      "my' 'file.txt x",
      "'' x ''",
      "'unclosed quote 1",
      "\xff\xfe 1",
      "-1.5e3,  -,  .",
      "1 2 3 4 5 6",
  };
  for (const char *line : lines) expect_walk_agrees_with_copy(line);
}

}  // namespace
