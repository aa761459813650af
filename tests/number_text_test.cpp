// The syntax of numbers in fields: what scan_number makes of a text, and
// the doubles read_number gives for it.
#include "input/numbers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

// The text with its unprintable bytes spelled out, to name a failing case.
std::string shown(const std::string &text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out.size() > 60 ? out.substr(0, 60) + "..." : out;
}

constexpr NumberKind finite = NumberKind::finite;
constexpr NumberKind infinity = NumberKind::infinity;
constexpr NumberKind nan = NumberKind::not_a_number;

struct ScanCase {
  const char *text;
  NumberKind kind;
  bool negative;
  std::uint64_t digits;   // finite only
  std::int64_t exponent;  // finite only
};

const ScanCase scan_cases[] = {
    // Plain numbers and the decimal point.
    {"0", finite, false, 0, 0},
    {"1.5", finite, false, 15, -1},
    {"12.3456", finite, false, 123456, -4},
    {"-25.4", finite, true, 254, -1},
    {"+3", finite, false, 3, 0},
    {".5", finite, false, 5, -1},
    {"5.", finite, false, 5, 0},
    {"-.25", finite, true, 25, -2},
    {"1.2.3", finite, false, 12, -1},
    // The rest of the field is ignored; no number at all reads as zero.
    {"12.5mm", finite, false, 125, -1},
    {"7,5", finite, false, 7, 0},
    {"1,000", finite, false, 1, 0},
    {"x12", finite, false, 0, 0},
    {"", finite, false, 0, 0},
    {".", finite, false, 0, 0},
    {"-", finite, true, 0, 0},
    {"+", finite, false, 0, 0},
    {"-.", finite, true, 0, 0},
    {"-x", finite, true, 0, 0},
    {"- 5", finite, true, 0, 0},
    {"+-5", finite, false, 0, 0},
    {"--5", finite, true, 0, 0},
    {"-0", finite, true, 0, 0},
    // White space: 0x09 to 0x0D and 0x20 are skipped, nothing else is
    // (octal escapes: 0x08, 0x0E, 0x1F, 0xA0).
    {" \t\n\v\f\r42", finite, false, 42, 0},
    {"  -1.5", finite, true, 15, -1},
    {"\01042", finite, false, 0, 0},
    {"\01642", finite, false, 0, 0},
    {"\03742", finite, false, 0, 0},
    {"\24042", finite, false, 0, 0},
    {"_42", finite, false, 0, 0},
    // INF and NAN: upper case, directly after an explicit sign.
    {"+INF", infinity, false, 0, 0},
    {"-INF", infinity, true, 0, 0},
    {"+NAN", nan, false, 0, 0},
    {"-NAN", nan, true, 0, 0},
    {" \t-INF", infinity, true, 0, 0},
    {"+INFINITY", infinity, false, 0, 0},
    {"-NANO", nan, true, 0, 0},
    {"INF", finite, false, 0, 0},
    {"NAN", finite, false, 0, 0},
    {"+inf", finite, false, 0, 0},
    {"-nan", finite, true, 0, 0},
    {"+Inf", finite, false, 0, 0},
    {"-IN", finite, true, 0, 0},
    {"+NA", finite, false, 0, 0},
    {"+ INF", finite, false, 0, 0},
    // Exponents.
    {"1e3", finite, false, 1, 3},
    {"1E3", finite, false, 1, 3},
    {"1e+3", finite, false, 1, 3},
    {"1e-3", finite, false, 1, -3},
    {"-2.5E-3", finite, true, 25, -4},
    {"1e0003", finite, false, 1, 3},
    {"1.e2", finite, false, 1, 2},
    {".5e1", finite, false, 5, 0},
    {"1e", finite, false, 1, 0},
    {"1e+", finite, false, 1, 0},
    {"1e-", finite, false, 1, 0},
    {"1ex", finite, false, 1, 0},
    {"1e 3", finite, false, 1, 0},
    {"1e+-3", finite, false, 1, 0},
    {"1e3.5", finite, false, 1, 3},
    {"1e3e4", finite, false, 1, 3},
    {"e5", finite, false, 0, 0},
    {".e5", finite, false, 0, 0},
    {"-0e5", finite, true, 0, 0},
    // Leading zeros are not significant, but fix the point.
    {"007", finite, false, 7, 0},
    {"0.0000000000123", finite, false, 123, -13},
    {"-000.000", finite, true, 0, 0},
    {"00.10", finite, false, 10, -2},
    // Only 19 significant digits count; the rest are dropped without
    // rounding but still move the decimal point.
    {"1234567890123456789", finite, false, 1234567890123456789u, 0},
    {"12345678901234567899", finite, false, 1234567890123456789u, 1},
    {"99999999999999999999", finite, false, 9999999999999999999u, 1},
    {"1999999999999999999.9", finite, false, 1999999999999999999u, 0},
    {"0.12345678901234567899", finite, false, 1234567890123456789u, -19},
    {"000000000001234567890123456789999", finite, false, 1234567890123456789u, 3},
    {"0.000123456789012345678999e5", finite, false, 1234567890123456789u, -17},
    {"123456789.01234567899", finite, false, 1234567890123456789u, -10},
};

TEST(ScanNumber, Table) {
  for (const ScanCase &c : scan_cases) {
    SCOPED_TRACE(shown(c.text));
    const ScannedNumber s = scan_number(c.text);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.negative, c.negative);
    if (c.kind == finite) {
      EXPECT_EQ(s.decimal.digits, c.digits);
      EXPECT_EQ(s.decimal.exponent, c.exponent);
      EXPECT_EQ(s.decimal.negative, c.negative);
    }
  }
}

struct ReadCase {
  const char *text;
  std::uint64_t bits;  // of the expected double
};

const ReadCase read_cases[] = {
    {"0", 0x0000000000000000},
    {"-", 0x8000000000000000},
    {"-0", 0x8000000000000000},
    {"x", 0x0000000000000000},
    {"1.5", 0x3FF8000000000000},
    {"0.1", 0x3FB999999999999A},
    {"-25.4", 0xC039666666666666},
    {"12.5mm", 0x4029000000000000},
    {"7,5", 0x401C000000000000},
    {"+INF", 0x7FF0000000000000},
    {"-INF", 0xFFF0000000000000},
    {"+NAN", 0x7FF8000000000000},
    {"-NAN", 0xFFF8000000000000},
    {"1e308", 0x7FE1CCF385EBC89F},  // cut toward zero in the top binade
    {"1e309", 0x7FF0000000000000},
    {"-1e-400", 0x8000000000000000},
    {"5e-324", 0x0000000000000001},
    {"1e99999999999999999999", 0x7FF0000000000000},
    {"-1e99999999999999999999", 0xFFF0000000000000},
    {"1e-99999999999999999999", 0x0000000000000000},
    {"-1e-99999999999999999999", 0x8000000000000000},
    {"1e9223372036854775807", 0x7FF0000000000000},
    {"1e9223372036854775808", 0x7FF0000000000000},
    {"1e-9223372036854775808", 0x0000000000000000},
    {"1e-9223372036854775809", 0x0000000000000000},
    {"1e18446744073709551617", 0x7FF0000000000000},
    {"0e99999999999999999999", 0x0000000000000000},
};

TEST(ReadNumber, Table) {
  for (const ReadCase &c : read_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read_number(c.text)), c.bits);
  }
}

TEST(ScanNumber, HugeExponentsSaturate) {
  const ScannedNumber up = scan_number("1e99999999999999999999");
  EXPECT_GT(up.decimal.exponent, 400);
  const ScannedNumber down = scan_number("-1e-99999999999999999999");
  EXPECT_LT(down.decimal.exponent, -400);
  EXPECT_TRUE(down.decimal.negative);
}

// Numbers of a million characters: the digits, the leading zeros and the
// exponent each run far beyond any counter's natural size.
TEST(ScanNumber, MillionCharacterNumbers) {
  const std::string zeros(1'000'000, '0');
  const std::string nines(1'000'000, '9');
  // The saturated exponents are only known to lie beyond any double.
  enum Exponent { exact, far_up, far_down };
  struct LongCase {
    std::string text;
    std::uint64_t digits;
    std::int64_t exponent;
    Exponent check;
    std::uint64_t bits;  // of read_number
  };
  const LongCase cases[] = {
      {"1" + zeros, 1'000'000'000'000'000'000u, 1'000'000 - 18, exact, 0x7FF0000000000000},
      {"1" + zeros + "e-1000000", 1'000'000'000'000'000'000u, -18, exact, 0x3FF0000000000000},
      {"0." + zeros + "1", 1, -1'000'001, exact, 0x0000000000000000},
      {"0." + zeros + "15e1000001", 15, -1, exact, 0x3FF8000000000000},
      {"-." + zeros + "25e+1000002", 25, 0, exact, 0xC039000000000000},
      {nines, 9'999'999'999'999'999'999u, 1'000'000 - 19, exact, 0x7FF0000000000000},
      {"1e-" + zeros + "5", 1, -5, exact, 0x3EE4F8B588E368F1},
      {"1e" + nines, 1, 0, far_up, 0x7FF0000000000000},
      {"1e-" + nines, 1, 0, far_down, 0x0000000000000000},
      {"+" + zeros, 0, 0, exact, 0x0000000000000000},
  };
  for (const LongCase &c : cases) {
    SCOPED_TRACE(shown(c.text));
    const ScannedNumber s = scan_number(c.text.c_str());
    EXPECT_EQ(s.kind, finite);
    EXPECT_EQ(s.decimal.digits, c.digits);
    if (c.check == far_up) {
      EXPECT_GT(s.decimal.exponent, 400);
    } else if (c.check == far_down) {
      EXPECT_LT(s.decimal.exponent, -400);
    } else {
      EXPECT_EQ(s.decimal.exponent, c.exponent);
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read_number(c.text.c_str())), c.bits);
  }
}

// Random numbers written in many ways, against digits and exponent worked
// out from the digit string alone.
TEST(ScanNumber, RandomSpellings) {
  std::mt19937_64 random(20240611);
  auto below = [&random](std::uint64_t n) { return random() % n; };
  for (int i = 0; i < 20000; ++i) {
    // 1-30 digits of which the first is not zero.
    std::string significant(1, static_cast<char>('1' + below(9)));
    const std::uint64_t length = 1 + below(30);
    while (significant.size() < length) significant += static_cast<char>('0' + below(10));
    // White space, a sign or none, 0-3 leading zeros.
    std::string text(below(3), ' ');
    const bool negative = below(2) == 0;
    if (negative) {
      text += '-';
    } else if (below(2) == 0) {
      text += '+';
    }
    std::string digit_string(below(4), '0');
    digit_string += significant;
    // A point somewhere in or around the digits, sometimes none.
    const std::uint64_t point = below(digit_string.size() + 2);
    std::int64_t exponent = 0;
    if (point <= digit_string.size()) {
      text.append(digit_string, 0, point);
      text += '.';
      text.append(digit_string, point);
      exponent -= static_cast<std::int64_t>(digit_string.size() - point);
    } else {
      text += digit_string;
    }
    // Sometimes an exponent, with or without its sign and leading zeros.
    if (below(2) == 0) {
      const std::int64_t written = static_cast<std::int64_t>(below(801)) - 400;
      text += below(2) == 0 ? 'e' : 'E';
      if (written < 0) {
        text += '-';
      } else if (below(2) == 0) {
        text += '+';
      }
      text.append(below(3), '0');
      text += std::to_string(written < 0 ? -written : written);
      exponent += written;
    }
    // Whatever follows the number is not part of it.
    const char *const endings[] = {"", "mm", ",5", " 7", "e", "E+", ".", "x1"};
    text += endings[below(8)];
    // Keep 19 significant digits, and count the dropped ones as tens.
    const std::string kept = significant.substr(0, 19);
    exponent += static_cast<std::int64_t>(significant.size() - kept.size());
    SCOPED_TRACE(text);
    const ScannedNumber s = scan_number(text.c_str());
    ASSERT_EQ(s.kind, finite);
    ASSERT_EQ(s.negative, negative);
    ASSERT_EQ(s.decimal.digits, std::stoull(kept));
    ASSERT_EQ(s.decimal.exponent, exponent);
  }
}

// scan_number_at, the reader's fast scanner, against scan_number on random
// texts of number characters and the bytes that end fields: the same
// number, and an end that lies within the number's own characters.
TEST(ScanNumberAt, AgreesWithScanNumber) {
  const std::string alphabet = "0123456789000..--++eEINFA ,;'x\t";
  std::mt19937 random(20261212);
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 26);
    for (int i = 0; i < length; ++i) {
      // Now and then a run of digits around the 19 that are kept.
      if (random() % 16 == 0) {
        for (int run = 15 + static_cast<int>(random() % 10); run > 0; --run)
          text += static_cast<char>('0' + random() % 10);
      }
      text += alphabet[random() % alphabet.size()];
    }
    const ScannedNumber expected = scan_number(text.c_str());
    const char *end = nullptr;
    const ScannedNumber found = scan_number_at(text.c_str(), &end);
    ASSERT_EQ(found.kind, expected.kind) << text;
    ASSERT_EQ(found.negative, expected.negative) << text;
    if (expected.kind == NumberKind::finite) {
      ASSERT_EQ(found.decimal.digits, expected.decimal.digits) << text;
      ASSERT_EQ(found.decimal.exponent, expected.decimal.exponent) << text;
      ASSERT_EQ(found.decimal.negative, expected.decimal.negative) << text;
    }
    ASSERT_TRUE(end >= text.c_str() && end <= text.c_str() + text.size()) << text;
    const std::size_t first = text.find_first_not_of(" \t");
    for (const char *p = text.c_str() + (first == std::string::npos ? text.size() : first); p < end;
         ++p)
      ASSERT_EQ(std::string(" ,;'\t").find(*p), std::string::npos) << text;
  }
}

}  // namespace
