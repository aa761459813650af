#include "input/point_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/numbers/number_text.h"
#include "reference_roads.h"
#include "test_support.h"

namespace {

// The lines a point list yields, up to (not including) the empty line that
// ends it.
std::vector<std::string> lines_of(const std::string &bytes) {
  std::FILE *file = open_bytes(bytes);
  if (file == nullptr) return {};
  static InputStream in;
  static char line[line_buffer_size];
  start_input(&in, file);
  std::vector<std::string> lines;
  for (;;) {
    read_list_line(&in, line);
    if (line[0] == '\0') break;
    lines.emplace_back(line);
  }
  EXPECT_EQ(in.error, 0);
  std::fclose(file);
  return lines;
}

struct LinesCase {
  const char *name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(PointLines, FollowTheByteRules) {
  const std::vector<LinesCase> cases = {
      {"LF", "1 2\n3 4\n", {"1 2", "3 4"}},
      {"CR LF", "1 2\r\n3 4\r\n", {"1 2", "3 4"}},
      {"CR anywhere after an LF line end", "1 2\n3\r 4\r\r\n5\r 6", {"1 2", "3 4", "5 6"}},
      {"CR CR LF", "1 2\r\r\n3 4\r\r\n", {"1 2", "3 4"}},
      {"a lone CR first: old Mac line ends", "1 2\r3 4\n5 6\r", {"1 2", "3 4", "5 6"}},
      {"old Mac line ends and CR CR LF", "1 2\r3 4\r\r\n5 6\r", {"1 2", "3 4", "5 6"}},
      {"no final line feed", "1 2\n3 4", {"1 2", "3 4"}},
      {"empty line ends the list", "1 2\n\n3 4\n", {"1 2"}},
      {"line of a lone CR ends it", "1 2\r\n\r\n3 4\r\n", {"1 2"}},
      {"Ctrl-Z ends the input", std::string("1 2\n3 4\x1a\n5 6\n"), {"1 2", "3 4"}},
      {"Ctrl-Z at line start",
       std::string("1 2\n\x1a"
                   "3 4\n"),
       {"1 2"}},
      {"0xFF is a character", "1\xff 2\n3 4\n", {"1\xff 2", "3 4"}},
      {"NUL cuts a line", std::string("1 2\0 junk\n3 4\n", 14), {"1 2", "3 4"}},
      {"NUL first ends the list", std::string("1 2\n\0 3 4\n5 6\n", 14), {"1 2"}},
      {"spaces only is a line", "1 2\n   \n3 4\n", {"1 2", "   ", "3 4"}},
      {"empty file", "", {}},
  };
  for (const LinesCase &c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.name;
}

TEST(PointLines, LongLineKeepsItsFirst1024CharactersAndSkipsTheRest) {
  const std::string head(line_capacity, '7');
  const std::string tail(5000, '8');
  EXPECT_EQ(lines_of(head + tail + "\n1 2\n"), (std::vector<std::string>{head, "1 2"}));
  EXPECT_EQ(lines_of(head + "\r\r\n1 2\n"), (std::vector<std::string>{head, "1 2"}));
}

TEST(PointLines, LinesCrossingBlockBoundariesStayWhole) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < 3 * input_buffer_size; ++i) {
    expected.push_back(std::to_string(i) + " " + std::to_string(-i * 3));
    bytes += expected.back() + "\r\n";
  }
  EXPECT_EQ(lines_of(bytes), expected);
}

// The byte rules applied one byte at a time: the model the block reader
// must match whatever the position of a byte within its block.
std::vector<std::string> lines_by_model(const std::string &bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0;; ++i) {
    const bool input_ends = i == bytes.size() || bytes[i] == '\x1a';
    if (input_ends || bytes[i] == '\n') {
      const std::string text = line.substr(0, line.find('\0'));
      if (text.empty()) return lines;
      lines.push_back(text);
      line.clear();
      if (input_ends) return lines;
    } else if (bytes[i] != '\r' && line.size() < line_capacity) {
      line += bytes[i];
    }
  }
}

TEST(PointLines, EveryByteCountsWhereverItStands) {
  const char specials[] = {'\r', '\n', '\t', '\0', '\x1a', '\x1b', '\x7f', '\xff'};
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 24; ++length) lengths.push_back(length);
  for (std::size_t length = line_capacity - 10; length <= line_capacity + 10; ++length)
    lengths.push_back(length);
  for (const std::size_t length : lengths) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
    for (const char special : specials) {
      for (std::size_t at = 0; at<length; at += length> 100 && at + 12 < length ? 97 : 1) {
        std::string line = text;
        line[at] = special;
        const std::string bytes = "1 2\r\n" + line + "\r\n5 6\n";
        EXPECT_EQ(lines_of(bytes), lines_by_model(bytes))
            << "length " << length << ", byte " << static_cast<int>(special) << " at " << at;
      }
    }
  }
}

TEST(PointLines, CountsLinesForMessages) {
  std::FILE *file = open_bytes("1 2\n3 4\n5 6");
  ASSERT_NE(file, nullptr);
  static InputStream in;
  static char line[line_buffer_size];
  start_input(&in, file);
  for (std::uint64_t expected = 1; expected <= 3; ++expected) {
    read_list_line(&in, line);
    EXPECT_EQ(in.line_number, expected);
  }
  read_list_line(&in, line);
  EXPECT_STREQ(line, "");
  std::fclose(file);
}

struct RecordCase {
  const char *line;
  std::int32_t x, y;
  double third;
};

TEST(PointRecords, ReadFieldsByColumn) {
  const RecordCase cases[] = {
      {"12.5 3.25 0", 125000, 32500, 0.0},
      {"12.5,3.25,7", 125000, 32500, 7.0},
      {"-3\t-1.23456\t+INF", -30000, -12346, HUGE_VAL},
      {"12.5mm x12", 125000, 0, 0.0},
      {"   ", 0, 0, 0.0},
      {"1.5", 15000, 0, 0.0},
      {"7,5 2", 70000, 50000, 2.0},
  };
  static char field[line_buffer_size];
  for (const RecordCase &c : cases) {
    PointRecord record{};
    EXPECT_EQ(read_point_record(c.line, field, 1, 2, 3, &record), PointFault::none) << c.line;
    EXPECT_EQ(plot_units(record.x), c.x) << c.line;
    EXPECT_EQ(plot_units(record.y), c.y) << c.line;
    EXPECT_EQ(record.third, c.third) << c.line;
  }
  PointRecord swapped{};
  EXPECT_EQ(read_point_record("1 2 3", field, 2, 1, 3, &swapped), PointFault::none);
  EXPECT_EQ(plot_units(swapped.x), 20000);
  EXPECT_EQ(plot_units(swapped.y), 10000);
}

TEST(PointRecords, ReportCoordinatesOutsideThePlotRange) {
  const std::pair<const char *, PointFault> cases[] = {
      {"214748.3647 0", PointFault::none},
      {"-214748.3648 0", PointFault::none},
      {"214748.36475 0", PointFault::x_out_of_range},
      {"0 -214748.36485", PointFault::y_out_of_range},
      {"1e300 0", PointFault::x_out_of_range},
      {"+INF 0", PointFault::x_not_finite},
      {"0 -NAN", PointFault::y_not_finite},
      {"0 1e99999", PointFault::y_out_of_range},
      {"1 2 +NAN", PointFault::none},
  };
  static char field[line_buffer_size];
  for (const auto &[line, fault] : cases) {
    PointRecord record{};
    EXPECT_EQ(read_point_record(line, field, 1, 2, 3, &record), fault) << line;
  }
}

// A random point list built from pieces of every shape: plain numbers and
// others, every kind of separator and line end, stray bytes.
std::string mixed_point_list() {
  const char *const numbers[] = {"12.5",
                                 "-3",
                                 "+0.0005",
                                 "123.4567",
                                 "-45.12",
                                 "0",
                                 "-0",
                                 "499.9999",
                                 "7.",
                                 ".5",
                                 "-.25",
                                 "9999999999999999999",
                                 "12345678901234567890",
                                 "0000000000000000001.5",
                                 "0.00035",
                                 "-0.00095",
                                 "214748.3647",
                                 "214748.36475",
                                 "-214748.3648",
                                 "-214748.36485",
                                 "1e3",
                                 "2E-2",
                                 "+INF",
                                 "-NAN",
                                 "12.5mm",
                                 "x12",
                                 "-",
                                 "+",
                                 ".",
                                 "",
                                 "'1.5'",
                                 "1\"2\"",
                                 "3.14159",
                                 "12.34565",
                                 "1.000000000000000000005",
                                 "12345.678901234567891",
                                 "-0.000350000000000000000001",
                                 "123456789012345678901234.5",
                                 "259.13835000000000009395",
                                 "0.0000000000000000000000012345",
                                 "-00000000000000000000007.25",
                                 "499.99995000000000000",
                                 "1.5.3",
                                 "2-3",
                                 "4+5",
                                 "6.25e",
                                 "7.5'8'"};
  const char *const separators[] = {" ", "\t", "  ", " \t ", ",", ";", " , ", "\r "};
  const char *const ends[] = {"\n", "\r\n", " \r\n", "\t\n", "\r\r\n", "  \n"};
  const char *const strays[] = {"\0", "\xff", "\v", " ", "\r", "\x01"};
  std::uint64_t state = 12345;
  const auto pick = [&state](std::size_t count) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state >> 33) % count);
  };
  std::string bytes;
  while (bytes.size() < 5 * input_buffer_size) {
    std::string line;
    const std::size_t fields = 1 + pick(4);
    for (std::size_t f = 0; f < fields; ++f) {
      // Now and then so many blanks that the line runs past its 1024
      // characters and loses its last field.
      if (f > 0)
        line += pick(200) == 0 ? std::string(1020, ' ') : separators[pick(std::size(separators))];
      line += pick(3) == 0 ? numbers[pick(std::size(numbers))] : numbers[pick(6)];
    }
    if (pick(40) == 0)
      line.insert(pick(line.size() + 1), std::string(strays[pick(std::size(strays))], 1));
    if (line.find_first_not_of('\r') == std::string::npos || line[0] == '\0') line = "1 2";
    bytes += line + ends[pick(std::size(ends))];
  }
  return bytes;
}

// The converter's roads must give, line after line, what read_list_line and
// read_point_record give, wherever a line falls in the blocks.
void expect_point_at_a_time_agrees(bool with_third) {
  const std::string bytes = mixed_point_list();
  std::FILE *files[2] = {temporary_stream(), temporary_stream()};
  static InputStream in[2];
  static char line[2][line_buffer_size], field[2][line_buffer_size];
  for (int k = 0; k < 2; ++k) {
    std::fwrite(bytes.data(), 1, bytes.size(), files[k]);
    std::rewind(files[k]);
    start_input(&in[k], files[k]);
  }
  std::size_t points = 0;
  for (;;) {
    PointRecord direct{}, general{};
    PointFault direct_fault = PointFault::none;
    // One line at a time by the converter's roads: straight from the block
    // when the line allows it, else line by line.
    const bool more =
        read_fast_points(&in[0], in[0].length, with_third, &direct, 1) == 1 ||
        next_point_general(&in[0], line[0], field[0], 1, 2, 3, &direct, &direct_fault);
    read_list_line(&in[1], line[1]);
    ASSERT_EQ(more, line[1][0] != '\0') << "after line " << in[1].line_number;
    if (!more) break;
    const PointFault general_fault = read_point_record(line[1], field[1], 1, 2, 3, &general);
    ASSERT_EQ(direct_fault, general_fault) << "line " << in[1].line_number << ": " << line[1];
    ASSERT_EQ(in[0].line_number, in[1].line_number);
    if (general_fault != PointFault::none) continue;
    ++points;
    ASSERT_EQ(plot_units(direct.x), plot_units(general.x))
        << "line " << in[1].line_number << ": " << line[1];
    ASSERT_EQ(plot_units(direct.y), plot_units(general.y))
        << "line " << in[1].line_number << ": " << line[1]
        << (with_third ? " (with the third value)" : "");
    if (with_third) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(direct.third),
                std::bit_cast<std::uint64_t>(general.third))
          << "line " << in[1].line_number << ": " << line[1];
    }
  }
  EXPECT_GT(points, 10000u);
  for (std::FILE *file : files) std::fclose(file);
}

TEST(PointRecords, PointAtATimeAgreesWithTheLineByLineRoad) {
  expect_point_at_a_time_agrees(true);
  expect_point_at_a_time_agrees(false);
}

// The digits of a magnitude below 10^8 as the fast road hands them over.
struct RoadsCount {
  std::size_t direct_lines;  // lines the fast road took
  std::size_t points;        // points read without a fault
  std::size_t with_digits;   // coordinates that handed over their digits
};

// Reads `bytes` by both roads, as the converter reads a list (batches of
// the fast road's lines, the general road for every other line) and as the
// line-by-line reader does, and compares the records: the same points and
// faults, and digits that are those of the coordinates whenever they are
// handed over.
RoadsCount expect_roads_agree(const std::string &bytes, bool with_third) {
  RoadsCount count{0, 0, 0};
  static InputStream in[2];
  static char line[2][line_buffer_size], field[2][line_buffer_size];
  std::FILE *files[2] = {open_bytes(bytes), open_bytes(bytes)};
  for (int k = 0; k < 2; ++k) {
    if (files[k] == nullptr) {
      ADD_FAILURE() << "cannot open the point list";
      return count;
    }
    start_input(&in[k], files[k]);
  }
  PointRecord batch[7];
  std::size_t read = 0, next = 0;
  for (;;) {
    if (next == read) {
      next = 0;
      read = read_fast_points(&in[0], in[0].length, with_third, batch, std::size(batch));
      count.direct_lines += read;
    }
    PointRecord direct{}, general{};
    PointFault direct_fault = PointFault::none;
    bool more = true;
    if (next < read)
      direct = batch[next++];
    else
      more = next_point_general(&in[0], line[0], field[0], 1, 2, 3, &direct, &direct_fault);
    read_list_line(&in[1], line[1]);
    EXPECT_EQ(more, line[1][0] != '\0') << "after line " << in[1].line_number;
    if (!more || line[1][0] == '\0') break;
    const PointFault general_fault = read_point_record(line[1], field[1], 1, 2, 3, &general);
    const std::string where = "line " + std::to_string(in[1].line_number) + ": " + line[1];
    EXPECT_EQ(direct_fault, general_fault) << where;
    if (general_fault != PointFault::none || direct_fault != PointFault::none) continue;
    ++count.points;
    EXPECT_EQ(plot_units(direct.x), plot_units(general.x)) << where;
    EXPECT_EQ(plot_units(direct.y), plot_units(general.y)) << where;
    if (with_third) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(direct.third),
                std::bit_cast<std::uint64_t>(general.third))
          << where;
    }
    EXPECT_FALSE(in_digit_form(general.x));
    EXPECT_FALSE(in_digit_form(general.y));
    for (const PlotCoordinate coordinate : {direct.x, direct.y}) {
      if (!in_digit_form(coordinate)) continue;
      ++count.with_digits;
      const std::int32_t value = plot_units(coordinate);
      const std::uint32_t magnitude =
          value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
      EXPECT_LT(magnitude, 100000000u) << where;
      EXPECT_EQ(digit_text(coordinate), digits_of(magnitude)) << where;
      // Zero has no sign.
      EXPECT_EQ(is_negative(coordinate), value < 0) << where;
    }
    if (::testing::Test::HasFailure()) break;
  }
  for (std::FILE *file : files) std::fclose(file);
  return count;
}

// Batches of the fast road's lines, with the general road for every other line, as
// the converter reads a list: the same records as the general road, and
// digits that are those of the coordinates whenever they are handed over.
void expect_batches_agree(bool with_third) {
  const RoadsCount count = expect_roads_agree(mixed_point_list(), with_third);
  EXPECT_GT(count.points, 10000u);
  EXPECT_GT(count.with_digits, 1000u);
}

TEST(PointRecords, BatchesOfUsualLinesAgreeWithTheLineByLineRoad) {
  expect_batches_agree(true);
  expect_batches_agree(false);
}

// The plain number at the start of `text`, as the fast road defines it:
// an optional sign, digits with at most one point, at least one digit, then
// a space, tab, comma, semicolon, CR or LF. Sets `*length` to the length
// of the number.
bool is_plain_number(const std::string &text, std::size_t *length) {
  std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  bool any_digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      any_digit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      break;
  }
  *length = i;
  return any_digit && i < text.size() &&
         std::string_view(" \t\r\n,;").find(text[i]) != std::string_view::npos;
}

// The fast road's reading of the number at the start of `text` against
// the general scanner's: no number exactly when the text is not plain,
// else the same end and the same digits, exponent and sign.
void expect_plain_number_agrees(const std::string &text) {
  std::string padded = text;
  padded.append(16, '\0');  // the terminator and the bytes that may be read past it
  DecimalNumber direct{};
  const char *const end = scan_fast_number(padded.c_str(), &direct);
  std::size_t length = 0;
  if (!is_plain_number(text, &length)) {
    EXPECT_EQ(end, nullptr) << '"' << text << '"';
    return;
  }
  ASSERT_NE(end, nullptr) << '"' << text << '"';
  EXPECT_EQ(static_cast<std::size_t>(end - padded.c_str()), length) << '"' << text << '"';
  const char *general_end = nullptr;
  const ScannedNumber general = scan_number_at(padded.c_str(), &general_end);
  ASSERT_EQ(general.kind, NumberKind::finite) << '"' << text << '"';
  EXPECT_EQ(general_end, end) << '"' << text << '"';
  EXPECT_EQ(direct.digits, general.decimal.digits) << '"' << text << '"';
  EXPECT_EQ(direct.exponent, general.decimal.exponent) << '"' << text << '"';
  EXPECT_EQ(direct.negative, general.decimal.negative) << '"' << text << '"';
}

// What may follow a number: the four bytes that end a field, and others
// that make it no plain number (a NUL stands for the end of the block).
const char *const number_followers[] = {" ", "\t", "\r", "\n", "x", "e3 ", ",", ".", "-", "5."};

TEST(PlainNumbers, LongShapesAtTheEdges) {
  const std::string shapes[] = {
      "1234567890123456789",                       // 19 significant digits, no point
      "12345678901234567890",                      // 20
      "1234567890123456789012345",                 // 25
      "1234567890123456789012345678901234567890",  // 40
      "123.4567890123456789",                      // the 19th digit in the fraction
      "123.45678901234567890",                     // 20
      "123.4567890123456789012345",                // 25
      "123.4567890123456789012345678901234567",    // 40
      "123456789012345678.9",                      // the 19th digit just after the point
      "1234567890123456789.5",                     // the 19th digit just before it
      "12345678901234567890.5",                    // the 19th digit in the whole part
      "123456789012345678901.",                    // no fraction digits
      "1234.5678901234567890123",
      "1234567.890123456789012",
      "12345678.90123456789012",
      "000123.45678901234567890123",      // leading zeros before the point
      "0.00000012345678901234567890123",  // and after it
      "0.1234567890123456789012",
      ".1234567890123456789012345",
      ".0000000000000000000000012",
      "0000000000000000000000000000",
      "0.000000000000000000000000",
      "-0.0000000000000000000000",
      "00000000000000000000001.5",
      "259.13835000000000009395",
      "-134.754150000000000021",
      "499.99995000000000000",
      "9999999999999999999.999999999",
      "1.0000000000000000000000001",
      "1.2345678901234567890.5",
      "123.4567890123456789.0",
      "12..345678901234567890",
      "+.",
      "-",
      "",
      "12345678901234567890123456789012.5",
      "1.23456789012345678901234567890123",
  };
  for (const std::string &shape : shapes) {
    for (const char *sign : {"", "-", "+"}) {
      for (const char *follower : number_followers) {
        expect_plain_number_agrees(sign + shape + follower);
      }
      expect_plain_number_agrees(sign + shape);  // the block ends after it
    }
  }
}

// Every split of up to 40 digits by a point, so that the point, the 19th
// digit and the end fall at every place within the words read.
TEST(PlainNumbers, EveryPlaceOfThePointAndTheEnd) {
  const std::string digits = "9876543210123456789098765432101234567890";
  for (std::size_t whole = 0; whole <= 24; ++whole) {
    for (std::size_t fraction = 0; whole + fraction <= digits.size(); ++fraction) {
      for (const bool zero_first : {false, true}) {
        std::string text = digits.substr(0, whole) + "." + digits.substr(whole, fraction);
        if (zero_first) text[0] = '0';
        for (const char *follower : {" ", "\r\n", "x"}) {
          expect_plain_number_agrees(text + follower);
          expect_plain_number_agrees("-" + text + follower);
        }
        if (fraction == 0) expect_plain_number_agrees(digits.substr(0, whole) + "\t");
      }
    }
  }
}

// Random long numbers, mostly of the shape a double written with all its
// digits has, some with leading zeros, other lengths or a stray byte.
TEST(PlainNumbers, RandomLongNumbersAgreeWithTheGeneralScanner) {
  std::uint64_t state = 0x5eed;
  const auto pick = [&state](std::size_t count) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state >> 33) % count);
  };
  const auto digits = [&pick](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + pick(10));
    return text;
  };
  const char *const strays[] = {"x", ".", "-", "+", "e", "\xff", "\x01", "/", ":"};
  for (int i = 0; i < 200000; ++i) {
    std::string text = pick(4) == 0 ? "-" : pick(8) == 0 ? "+" : "";
    if (pick(8) == 0) text += std::string(1 + pick(25), '0');
    const std::size_t whole = pick(6) == 0 ? pick(26) : pick(5);
    text += digits(whole);
    if (pick(8) != 0) text += '.';
    text += digits(pick(4) == 0 ? pick(40) : 15 + pick(12));
    if (pick(16) == 0) text.insert(pick(text.size() + 1), strays[pick(std::size(strays))]);
    text += number_followers[pick(std::size(number_followers))];
    expect_plain_number_agrees(text);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(PointRecords, LongNumbersReadStraightAgreeWithTheLineByLineRoad) {
  const char *const numbers[] = {
      "259.13835000000000009395",       "-134.754150000000000021",
      "-201.4807500000000000106",       "498.23445000000000003",
      "0.12345000000000000000017",      "7.5000000000000000000",
      "-0.00005000000000000000000",     "499.99995000000000000000",
      "1234.5678000000000000001",       "214748.36475000000000000",
      "-214748.36485000000000000",      "12345678901234567890123.5",
      "0000000000000000000000000001.5", "1.00000000000000000000000000000000000000001",
      "123.4567890123456789e2",         "123.4567890123456789x",
      "3.14159265358979323846264"};
  const char *const separators[] = {" ", "\t", "  \t"};
  const char *const ends[] = {"\n", "\r\n", " 90\r\n", "\t12.5\n", " 270 \r\n"};
  std::uint64_t state = 99;
  const auto pick = [&state](std::size_t count) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state >> 33) % count);
  };
  std::string bytes;
  while (bytes.size() < 3 * input_buffer_size) {
    bytes += numbers[pick(std::size(numbers))];
    bytes += separators[pick(std::size(separators))];
    bytes += numbers[pick(std::size(numbers))];
    bytes += ends[pick(std::size(ends))];
  }
  for (const bool with_third : {false, true})
    EXPECT_GT(expect_roads_agree(bytes, with_third).direct_lines, 1000u);
}

// Long coordinates with up to four whole digits hand over the digits of
// their magnitude, also when the tie or the decimals after the fourth round
// it up and the 9s carry; a magnitude of 10^8 (nine digits), a fifth
// whole digit or a value so close to the half that the full arithmetic
// decides hands over none. The units are the line-by-line road's.
TEST(PointRecords, LongCoordinatesHandOverTheirDigits) {
  struct Case {
    const char *number;
    std::uint32_t magnitude;
    bool with_digits;
  };
  const Case cases[] = {
      {"259.13835000000000009395", 2591384, true},    // a tie that rounds up
      {"134.75415000000000002100", 1347542, true},    // so does this one
      {"123.45675000000000000000", 1234567, true},    // a tie that stays
      {"1239.99995000000000000000", 12399999, true},  // one that stays before the 9s carry
      {"1239.99995001000000000000", 12400000, true},  // above the half: the 9s carry
      {"1239.99994999000000000000", 12399999, true},  // below it
      // A tie whose double lies just below it, 1/1250 of a step of doubles
      // from their midpoint: it stays, but a value 9e-18 mm above it reads
      // to the next double up and goes up.
      {"1.05645000000000000000", 10564, true},
      {"1.056450000000000009", 10565, false},  // left to the full arithmetic
      {"8.99999999999999999999", 90000, true},
      {"99.99999999999999999999", 1000000, true},
      {"1.00000000000000000001", 10000, true},
      {"9999.99994999000000000", 99999999, true},
      {"9999.99995001000000000", 100000000, false},  // 10^8
      {"9999.99999999999999999", 100000000, false},
      {"12345.67895000000000000", 123456789, false},
      {"21474.83645000000000000", 214748364, false},  // a tie that stays
  };
  for (const Case &c : cases) {
    for (const char *sign : {"", "-", "+"}) {
      const std::string number = std::string(sign) + c.number;
      const std::string line = number + " " + number + "\r\n";
      std::string bytes;
      for (int i = 0; i < 5; ++i) bytes += line;
      std::FILE *file = open_bytes(bytes);
      ASSERT_NE(file, nullptr);
      static InputStream in;
      static char text[line_buffer_size], field[line_buffer_size];
      start_input(&in, file);
      // The first line by the general road, which reads the block.
      PointRecord general{};
      PointFault fault = PointFault::none;
      ASSERT_TRUE(next_point_general(&in, text, field, 1, 2, 3, &general, &fault)) << number;
      PointRecord records[4];
      ASSERT_EQ(read_fast_points(&in, in.length, false, records, std::size(records)), 4u) << number;
      std::fclose(file);
      std::snprintf(text, sizeof text, "%s %s", number.c_str(), number.c_str());
      ASSERT_EQ(read_point_record(text, field, 1, 2, 3, &general), PointFault::none) << number;
      for (const PointRecord &record : records) {
        EXPECT_EQ(plot_units(record.x), plot_units(general.x)) << number;
        EXPECT_EQ(plot_units(record.y), plot_units(general.y)) << number;
        const auto magnitude =
            static_cast<std::uint32_t>(std::llabs(std::int64_t{plot_units(record.x)}));
        if (c.magnitude != 0) {
          EXPECT_EQ(magnitude, c.magnitude) << number;
        }
        EXPECT_EQ(digit_text(record.x), c.with_digits ? digits_of(magnitude) : 0u) << number;
        EXPECT_EQ(digit_text(record.y), digit_text(record.x)) << number;
      }
    }
  }
}

// The shapes of line users' tools write, each with random values: every
// line must take the fast road, and give the general road's record and
// the digits of its coordinates.
struct LineShape {
  const char *name;
  const char *separator;
  int decimals;       // of each coordinate; -1: 0 to 4 at random, -2: 0 to 11
  bool ties;          // coordinates exactly halfway between two plot units
  const char *third;  // the third field and what follows it
  const char *end;
  const char *lead;        // before X
  const char *quote = "";  // around X and Y
};

const LineShape line_shapes[] = {
    {"spaces", " ", -1, false, " 90", "\r\n", ""},
    {"tabs", "\t", -1, false, "\t12.5", "\r\n", ""},
    {"runs of blanks", "  \t ", -1, false, "   0", "\n", ""},
    {"comma", ",", -1, false, ",0", "\n", ""},
    {"comma and blank", ", ", 3, false, ", 180", "\r\n", ""},
    {"semicolon", ";", 4, false, ";270", "\n", ""},
    {"semicolon and blank", "; ", -1, false, "; 45.000", "\r\n", ""},
    {"blanks around a semicolon", " ; ", -1, false, " ; 1", "\r\n", ""},
    {"integers", " ", 0, false, " 90", "\n", ""},
    {"5 decimals", " ", 5, false, " 90.00000", "\r\n", ""},
    {"6 decimals", ",", 6, false, ",90.000000", "\n", ""},
    {"7 decimals", "\t", 7, false, "", "\r\n", ""},
    {"8 decimals", " ", 8, false, " 0", "\r\n", ""},
    {"9 decimals", "; ", 9, false, "; 90.000000000", "\r\n", ""},
    {"11 decimals", " ", 11, false, "", "\n", ""},
    {"0 to 11 decimals", " ", -2, false, " 0.5", "\r\n", ""},
    {"half-unit ties", " ", 5, true, " 0", "\r\n", ""},
    {"ties with 7 decimals", ",", 7, true, ",0", "\n", ""},
    {"right-aligned columns", "   ", 4, false, "   90.0000", "\r\n", "  "},
    {"no third field", " ", -1, false, "", "\r\n", ""},
    {"empty third field", ",", -1, false, ",", "\n", ""},
    {"blanks before the line end", "\t", 2, false, "\t0 \t", "\r\n", ""},
    {"a fourth field", " ", 3, false, " 90 R1", "\r\n", ""},
    {"every field quoted", ",", 3, false, "", "\r\n", "", "\""},
    {"quoted, 6 decimals and semicolons", ";", 6, false, "", "\n", "", "\""},
};

std::string random_coordinate(const LineShape &shape,
                              const std::function<std::uint64_t(std::uint64_t)> &below) {
  static const char *const signs[] = {"", "", "-", "+"};
  std::string text = signs[below(4)];
  // Mostly board sizes, now and then the ends of four whole digits and the
  // 9s that carry when the decimals round up.
  const std::uint64_t whole = below(8) == 0 ? 9999 - below(2) : below(below(2) == 0 ? 500 : 10000);
  const int decimals = shape.decimals >= 0    ? shape.decimals
                       : shape.decimals == -1 ? static_cast<int>(below(5))
                                              : static_cast<int>(below(12));
  text += std::to_string(whole);
  if (decimals == 0) return text;
  std::string fraction;
  for (int i = 0; i < decimals; ++i)
    fraction += static_cast<char>('0' + (below(8) == 0 ? 9 : below(10)));
  if (shape.ties) fraction.replace(4, std::string::npos, "5" + std::string(decimals - 5, '0'));
  return text + "." + fraction;
}

TEST(FastRoad, TakesEveryShapeOfLineAndAgreesWithTheGeneralRoad) {
  std::mt19937_64 generator(2024);
  const auto below = [&generator](std::uint64_t limit) { return generator() % limit; };
  for (const LineShape &shape : line_shapes) {
    std::string bytes;
    std::size_t lines = 0;
    for (; lines < 3000; ++lines) {
      bytes += shape.lead + (shape.quote + random_coordinate(shape, below) + shape.quote) +
               shape.separator + (shape.quote + random_coordinate(shape, below) + shape.quote) +
               shape.third + shape.end;
    }
    // The general road reads the first line, which reads the first block,
    // and each line that runs past a block.
    const std::size_t general_lines = 1 + bytes.size() / input_buffer_size;
    for (const bool with_third : {false, true}) {
      const RoadsCount count = expect_roads_agree(bytes, with_third);
      EXPECT_GE(count.direct_lines, lines - general_lines)
          << shape.name << (with_third ? ", traced" : "");
      EXPECT_EQ(count.points, lines) << shape.name;
      // Only a magnitude of 10^8 (9999.99995 and up) has no digit text.
      EXPECT_GT(count.with_digits, lines) << shape.name;
    }
  }
}

// A long number cut by the end of the input, with digits of the block
// before still in the buffer behind the end: the fast road must stop at
// the end, wherever it falls within the words it reads.
TEST(PointRecords, LongNumberCutByTheEndOfTheInput) {
  const std::string line = "259.13835000000000009395 -134.754150000000000021\r\n";
  std::string first_block;
  while (first_block.size() + line.size() + 8 <= input_buffer_size) first_block += line;
  first_block += "1 2" + std::string(input_buffer_size - first_block.size() - 5, ' ') + "\r\n";
  ASSERT_EQ(first_block.size(), input_buffer_size);
  for (std::size_t length = 1; length < line.size(); ++length) {
    for (const bool with_third : {false, true}) {
      expect_roads_agree(first_block + line.substr(0, length), with_third);
      expect_roads_agree(first_block + "1 " + line.substr(0, length), with_third);
    }
  }
}

}  // namespace
