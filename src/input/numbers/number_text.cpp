// The syntax of numbers in point-list fields. Only syntax lives here: the
// scanner turns text into digits and a power of ten, and the arithmetic is
// left to exact_conversion.cpp.
//
// A number is read from the start of the field:
//   [white space] [+|-] ( INF | NAN | mantissa [exponent] )
//   white space: the bytes 0x09 to 0x0D and 0x20, no others;
//   INF, NAN:    upper case only, and only directly after an explicit sign;
//   mantissa:    decimal digits with at most one "." among or around them,
//                at least one digit; a comma is not a decimal point;
//   exponent:    "e" or "E", an optional sign, at least one digit.
// The longest prefix that fits is the number and the rest is ignored; an
// exponent letter without digits belongs to the rest. A field with no
// number scans as zero, with the sign when one was written.
#include "input/numbers/number_text.h"

#include <cstddef>
#include <cstdint>

#include "common/bit_pattern.h"
#include "fields/characters.h"

namespace {

// Only the first 19 significant digits are kept (10^19 - 1 < 2^64); later
// ones are dropped without rounding but still move the decimal point.
constexpr int max_digits = 19;

// An exponent this large already puts any value far beyond a double; the
// written exponent stops growing there, so it can never wrap.
constexpr std::int64_t exponent_ceiling = 1'000'000'000'000'000;

// The value of a decimal digit; 10 or more for any other byte.
unsigned digit_of(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

ScannedNumber finite(std::uint64_t digits, std::int64_t exponent, bool negative) {
  if (digits == 0) exponent = 0;
  return {NumberKind::finite, {digits, exponent, negative}, negative};
}

// The whole syntax, one byte at a time.
ScannedNumber scan_general(const char *text, const char **end) {
  const char *p = text;
  while (is_white_space(*p)) ++p;

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
    if (p[0] == 'I' && p[1] == 'N' && p[2] == 'F') {
      *end = p + 3;
      return {NumberKind::infinity, {}, negative};
    }
    if (p[0] == 'N' && p[1] == 'A' && p[2] == 'N') {
      *end = p + 3;
      return {NumberKind::not_a_number, {}, negative};
    }
  }

  // Mantissa. `point_shift` is the power of ten that puts the decimal point
  // after the kept digits: +1 for every dropped digit before the point, -1
  // for every kept digit (or leading zero) after it. Each step consumes a
  // byte of the text, so the count cannot overflow.
  std::uint64_t digits = 0;
  int kept = 0;
  std::int64_t point_shift = 0;
  const char *const mantissa = p;
  while (*p == '0') ++p;  // leading zeros are not significant
  for (unsigned d; (d = digit_of(*p)) < 10; ++p) {
    if (kept < max_digits) {
      digits = digits * 10 + d;
      ++kept;
    } else {
      ++point_shift;
    }
  }
  bool any_digit = p != mantissa;
  if (*p == '.') {
    const char *const fraction = ++p;
    if (kept == 0) {
      for (; *p == '0'; ++p) --point_shift;
    }
    for (unsigned d; (d = digit_of(*p)) < 10; ++p) {
      if (kept < max_digits) {
        digits = digits * 10 + d;
        ++kept;
        --point_shift;
      }
    }
    any_digit = any_digit || p != fraction;
  }
  *end = p;
  if (!any_digit) return finite(0, 0, negative);

  // Exponent: taken only when at least one digit follows the letter and
  // its optional sign.
  if (*p == 'e' || *p == 'E') {
    const char *q = p + 1;
    bool exponent_negative = false;
    if (*q == '+' || *q == '-') {
      exponent_negative = *q == '-';
      ++q;
    }
    if (digit_of(*q) < 10) {
      std::int64_t written = 0;
      for (unsigned d; (d = digit_of(*q)) < 10; ++q) {
        if (written < exponent_ceiling) written = written * 10 + d;
      }
      // |point_shift| is at most the length of the text and |written| stays
      // below 10 * exponent_ceiling: the sum cannot overflow.
      point_shift += exponent_negative ? -written : written;
      *end = q;
    }
  }
  return finite(digits, point_shift, negative);
}

}  // namespace

ScannedNumber scan_number(const char *text) {
  const char *end = nullptr;
  return scan_general(text, &end);
}

// The usual field, an optional sign and up to 19 digits with or without a
// point, in one tight pass; every other shape (white space first, no digit,
// INF or NAN, an exponent letter, more digits) goes to scan_general.
// Leading zeros count among the 19 here, so the digits always fit and are
// all kept; their value and the point's place are what scan_general finds.
ScannedNumber scan_number_at(const char *text, const char **end) {
  const char *p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  const char *const first = p;
  std::uint64_t digits = 0;
  unsigned d;
  while ((d = digit_of(*p)) < 10) {
    digits = digits * 10 + d;
    ++p;
  }
  std::ptrdiff_t written = p - first;
  std::int64_t exponent = 0;
  if (*p == '.') {
    const char *const fraction = ++p;
    while ((d = digit_of(*p)) < 10) {
      digits = digits * 10 + d;
      ++p;
    }
    exponent = fraction - p;
    written += p - fraction;
  }
  if (written == 0 || written > max_digits || *p == 'e' || *p == 'E')
    return scan_general(text, end);
  *end = p;
  return finite(digits, exponent, negative);
}

double read_number(const char *text) { return number_value(scan_number(text)); }

double number_value(const ScannedNumber &number) {
  const std::uint64_t sign = number.negative ? std::uint64_t{1} << 63 : 0;
  switch (number.kind) {
    case NumberKind::finite:
      return decimal_to_double(number.decimal);
    case NumberKind::infinity:
      return bit_pattern_as<double>(sign | std::uint64_t{0x7FF0000000000000});
    case NumberKind::not_a_number:
      return bit_pattern_as<double>(sign | std::uint64_t{0x7FF8000000000000});
  }
  return 0;
}

bool starts_with_number(const char *text) {
  const char *p = text;
  while (is_white_space(*p)) ++p;
  if (*p == '+' || *p == '-') {
    ++p;
    if ((p[0] == 'I' && p[1] == 'N' && p[2] == 'F') || (p[0] == 'N' && p[1] == 'A' && p[2] == 'N'))
      return true;
  }
  if (*p == '.') ++p;
  return digit_of(*p) < 10;
}
