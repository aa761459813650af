// The numbers of the fast road that are no short numbers (see
// fast_road.cpp): long numbers and plain numbers of any length, read
// straight from the block into a DecimalNumber's parts. Used by
// fast_road.cpp only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/word_kernels.h"
#include "input/fast_road/field_ends.h"
#include "input/numbers/exact_conversion.h"

// The fast road's numbers are the scanner's DecimalNumber: value =
// (negative ? -1 : 1) * digits * 10^exponent, at most 19 digits.

// Space, tab, comma, semicolon, CR or LF: what may follow a plain number
// in its field, by the byte classes of the line's shape. (A carriage return
// is dropped from the line, so the caller looks past it.)
inline bool ends_field(unsigned char c) { return byte_classes.of[c] != 0; }

// The sign at p, if there is one: sets `*negative` and returns the byte
// after it.
[[gnu::always_inline]] inline const unsigned char *skip_sign(const unsigned char *p,
                                                             bool *negative) {
  const unsigned sign = *p;
  *negative = sign == '-';
  return p + (((sign - '+') & ~2u) == 0);  // '+' or '-', two apart
}

// Adds the digits at p to `*digits` while fewer than 19 are kept, eight at
// a time while a whole word of them fits; returns where it stopped.
inline const unsigned char *keep_digits(const unsigned char *p, std::uint64_t *digits,
                                        std::ptrdiff_t *kept) {
  std::uint64_t value = *digits;
  std::ptrdiff_t count = *kept;
  while (count <= 19 - 8) {
    const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
    if (non_digits(values) != 0) break;
    value = value * 100000000 + eight_digits_value(values);
    p += 8;
    count += 8;
  }
  unsigned d;
  while (count < 19 && (d = static_cast<unsigned>(*p) - '0') < 10) {
    value = value * 10 + d;
    ++p;
    ++count;
  }
  *digits = value;
  *kept = count;
  return p;
}

// The byte after the digits at p, a word at a time.
inline const unsigned char *skip_digits(const unsigned char *p) {
  for (;;) {
    const std::uint64_t flags = non_digits(load_little_endian(p) ^ every_byte('0'));
    if (flags != 0) return p + leading_digits(flags);
    p += 8;
  }
}

// read_plain_number for numbers of a word or more. Only the first 19
// significant digits are kept; later ones still move the point.
inline const unsigned char *read_long_plain_number(const unsigned char *p, bool negative,
                                                   DecimalNumber *number) {
  const unsigned char *const first = p;
  while (*p == '0') ++p;  // leading zeros are not significant
  std::uint64_t digits = 0;
  std::ptrdiff_t kept = 0;
  p = keep_digits(p, &digits, &kept);
  const unsigned char *const dropped = p;
  while (static_cast<unsigned>(*p) - '0' < 10) ++p;
  std::int64_t exponent = p - dropped;  // dropped whole digits move the point
  bool any_digit = p != first;
  if (*p == '.') {
    const unsigned char *const fraction = ++p;
    if (kept == 0) {
      for (; *p == '0'; ++p) --exponent;
    }
    const std::ptrdiff_t kept_before = kept;
    p = keep_digits(p, &digits, &kept);
    exponent -= kept - kept_before;
    p = skip_digits(p);
    any_digit = any_digit || p != fraction;
  }
  if (!any_digit || !ends_field(*p)) return nullptr;
  *number = {digits, digits == 0 ? 0 : exponent, negative};
  return p;
}

// The kept digits of a long number (S: its text with the point squeezed
// out, as read_long_number below says) as three words of digit values, the
// first digit in the lowest byte: S[0..7], S[8..15] and S[16..23] (of
// which S[16..18] are kept digits).
struct LongNumberWords {
  std::uint64_t first;
  std::uint64_t second;
  std::uint64_t third;
};

// The shape check of read_long_number: the byte after the number, or
// null, with `*words` set.
inline const unsigned char *long_number_words(const unsigned char *p, unsigned whole,
                                              std::uint64_t values, LongNumberWords *words) {
  // The first byte a digit 1-9: whole digits and no leading zero.
  if ((values & 0xFF) - 1 >= 9) return nullptr;
  // Each word is read only once those before it are known digits, which
  // keeps every read within a word of the text.
  const std::uint64_t second = load_little_endian(p + 9) ^ every_byte('0');  // S[8..15]
  if (first_non_digits(second) != 0) return nullptr;
  const std::uint64_t third = load_little_endian(p + 17) ^ every_byte('0');  // S[16..23]
  const std::uint64_t third_flags = first_non_digits(third);
  if ((third_flags & 0xFFFFFF) != 0) return nullptr;
  // The first non-digit from S[19] on ends the number; one in S[24..31]
  // takes another word, a number of 32 digits or more the general way.
  const unsigned char *end = p + 17;
  std::uint64_t end_flags = third_flags;
  if (third_flags == 0) {
    end = p + 25;
    end_flags = first_non_digits(load_little_endian(end) ^ every_byte('0'));
    if (end_flags == 0) return nullptr;
  }
  end += leading_digits(end_flags);
  const std::uint64_t from_point = ~std::uint64_t{0} << (8 * whole);
  const std::uint64_t shifted = load_little_endian(p + 1) ^ every_byte('0');
  *words = {values ^ ((values ^ shifted) & from_point), second, third};
  return end;
}

// A long number: one that runs past its first word with the decimal point
// in it, the way a coordinate written with all the digits of a double
// looks, "259.13835000000000009395": at least 19 digits, the first not 0,
// all 19 kept ones within four words of the number's start. `p` is its
// first byte after the sign, `values` the word there exclusive-ored with
// '0', `whole` the place of the point; the bytes after the point up to p[8]
// are known digits. Returns the byte after the number with `*number` set,
// as read_long_plain_number would, but leaves it to the caller to check
// that the number ends its field; null when the number is not of that
// shape, and read_long_plain_number must decide.
//
// It is read in a fixed number of steps. With the point squeezed out, the
// text becomes S (S[i] = p[i] before the point, p[i + 1] after it):
// S[0..18] are the kept digits, combined eight, eight and three at a time,
// and the first non-digit from S[19] on ends the number.
inline const unsigned char *read_long_number(const unsigned char *p, unsigned whole,
                                             std::uint64_t values, bool negative,
                                             DecimalNumber *number) {
  LongNumberWords words;
  const unsigned char *const end = long_number_words(p, whole, values, &words);
  if (end == nullptr) return nullptr;
  const std::uint64_t digits =
      (eight_digits_value(words.first) * 100000000 + eight_digits_value(words.second)) * 1000 +
      digits_value(words.third, 3);
  *number = {digits, static_cast<std::int64_t>(whole) - 19, negative};
  return end;
}

// Reads a plain number at p; returns the byte after it, or null when the
// text there is not one, or when what follows would make it something else.
// A number that fits one word with its decimal point is taken in one
// step: the digits become values 0-9 by an exclusive or, every other byte
// is flagged, and the point is squeezed out before the digits are combined.
inline const unsigned char *read_plain_number(const unsigned char *p, DecimalNumber *number) {
  bool negative;
  p = skip_sign(p, &negative);
  const std::uint64_t word = load_little_endian(p);
  const std::uint64_t values = word ^ every_byte('0');
  const std::uint64_t flags = non_digits(values);
  if (flags == 0) return read_long_plain_number(p, negative, number);
  const unsigned whole = leading_digits(flags);
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;
  if (((word >> (8 * whole)) & 0xFF) != '.') {
    if (whole == 0) return nullptr;
    digits = digits_value(values, whole);
    p += whole;
  } else {
    // The flags of the bytes after the point; none means the decimals run
    // to the end of the word, and the byte after it must end them.
    const std::uint64_t after_point = whole == 7 ? 0 : flags >> (8 * whole + 8);
    unsigned decimals = 7 - whole;
    if (after_point != 0) {
      decimals = leading_digits(after_point);
    } else if (static_cast<unsigned>(p[8]) - '0' < 10) {
      const unsigned char *const end = read_long_number(p, whole, values, negative, number);
      if (end == nullptr) return read_long_plain_number(p, negative, number);
      return ends_field(*end) ? end : nullptr;
    }
    const unsigned count = whole + decimals;
    if (count == 0) return nullptr;
    const std::uint64_t below_point = (std::uint64_t{1} << (8 * whole)) - 1;
    const std::uint64_t squeezed = (values & below_point) | ((values >> 8) & ~below_point);
    digits = digits_value(squeezed, count);
    exponent = -static_cast<std::int64_t>(decimals);
    p += count + 1;
  }
  // The number must end its field.
  if (!ends_field(*p)) return nullptr;
  *number = {digits, digits == 0 ? 0 : exponent, negative};
  return p;
}
