// The rungs of the ladders in plot units from millimetres, the default
// file's: rung 1 for short numbers, rung 2 for long ones, rung 3 for any
// plain number (see fast_road.cpp for the ladder). Used by fast_road.cpp
// only.
#pragma once

#include <cstdint>

#include "common/plot_coordinate.h"
#include "input/fast_road/fast_numbers.h"
#include "input/fast_road/fast_rungs.h"
#include "input/numbers/exact_conversion.h"

namespace fast_rungs {

// Rung 3: any plain number. Returns the byte after it, or null.
inline const unsigned char *read_any_coordinate(const unsigned char *start,
                                                PlotCoordinate *coordinate) {
  DecimalNumber number;
  const unsigned char *const end = read_plain_number(start, &number);
  if (end == nullptr) return nullptr;
  std::int32_t units;
  if (!whole_plot_units(number.digits, number.exponent, number.negative, &units) &&
      decimal_to_plot_units(number, &units) != PlotUnitsResult::ok)
    return nullptr;
  *coordinate = coordinate_of_units(units);
  return end;
}

// A coordinate of magnitude q or q + 1 (`up`), q's digit values in
// `placed`, in its digit form: a last digit of 9 that goes up carries, and
// 99999999 + 1 has nine digits, which only the value form holds.
[[gnu::always_inline]] inline void set_rounded(bool negative, std::uint64_t placed, bool up,
                                               PlotCoordinate *coordinate) {
  const std::uint64_t values = placed + (std::uint64_t{up} << 56);
  std::uint64_t text = digit_text_of(values);
  if ((values >> 56) > 9) {
    const std::uint64_t carried = digit_values_plus_one(placed);
    if (carried == 0) {
      constexpr std::int32_t nine_digits = 100000000;
      *coordinate = coordinate_of_units(negative ? -nine_digits : nine_digits);
      return;
    }
    text = digit_text_of(carried);
  }
  // As coordinate_of_digit_values makes it (zero has no sign), from the
  // text.
  set_signed_text(coordinate, negative & (values != 0), text);
}

// Whether the number at `start` may be a long number; sets `*negative` to
// its sign, `*p` to its first byte after the sign, `*values` to the digit
// values there and `*whole` to the place of the point.
[[gnu::always_inline]] inline bool may_be_long(const unsigned char *start, bool *negative,
                                               const unsigned char **p, std::uint64_t *values,
                                               unsigned *whole) {
  *p = skip_sign(start, negative);
  *values = load_little_endian(*p) ^ every_byte('0');
  // A flag after the point is a non-digit there: the point carries nothing.
  const std::uint64_t flags = first_non_digits(*values);
  if (flags == 0) return false;
  *whole = leading_digits(flags);
  return (*p)[*whole] == '.' && (flags >> (8 * *whole) >> 8) == 0 &&
         static_cast<unsigned>((*p)[8]) - '0' < 10;
}

// Rung 2 for a long number of `whole` (1 to 4) whole digits, its point at
// p[whole]: q is its whole digits and four decimals, r / 10^(15 - whole)
// the rest of its 19 kept digits. Null when it is not of that shape or
// leading_fraction_plot_units cannot decide.
template <unsigned whole>
[[gnu::always_inline]] inline const unsigned char *read_long_units(const unsigned char *p,
                                                                   std::uint64_t values,
                                                                   bool negative,
                                                                   PlotCoordinate *coordinate) {
  LongNumberWords words;
  const unsigned char *const end = long_number_words(p, whole, values, &words);
  if (end == nullptr) return nullptr;
  const std::uint64_t placed = words.first << (8 * (4 - whole));  // q's, zeros in front
  const std::uint64_t top =
      (words.first >> (8 * whole + 24) >> 8) | (words.second << (8 * (4 - whole)));
  const bool rest_zero =
      (words.second >> (8 * whole + 24) >> 8) == 0 && (words.third & 0xFFFFFF) == 0;
  // A tie's digits, 5 and seven 0s, need no combining.
  const std::uint64_t top_value = top == 5 ? 50000000 : eight_digits_value(top);
  std::int32_t units;
  bool up;
  if (!leading_fraction_plot_units(eight_digits_value(placed), top_value, rest_zero, negative,
                                   &units, &up))
    return nullptr;
  set_rounded(negative, placed, up, coordinate);
  return end;
}

// Rung 2: a long number of at most four whole digits; null for any other
// number.
[[gnu::always_inline]] inline const unsigned char *read_long_coordinate(
    const unsigned char *start, PlotCoordinate *coordinate) {
  bool negative;
  const unsigned char *p;
  std::uint64_t values;
  unsigned whole;
  if (!may_be_long(start, &negative, &p, &values, &whole)) return nullptr;
  // One copy for each place of the point, so that every shift is fixed.
  switch (whole) {
    case 1:
      return read_long_units<1>(p, values, negative, coordinate);
    case 2:
      return read_long_units<2>(p, values, negative, coordinate);
    case 3:
      return read_long_units<3>(p, values, negative, coordinate);
    case 4:
      return read_long_units<4>(p, values, negative, coordinate);
    default:
      return nullptr;
  }
}

// Rungs 2 and 3, for a number rung 1 does not take.
inline const unsigned char *read_longer_coordinate(const unsigned char *start,
                                                   PlotCoordinate *coordinate) {
  const unsigned char *const end = read_long_coordinate(start, coordinate);
  return end != nullptr ? end : read_any_coordinate(start, coordinate);
}

// Rung 1 for a short number whose decimals after the fourth, r, are not
// all 0: k of them (up to six) in `rest`, the first in the lowest byte.
// `placed` holds q's digit values, `end` is the byte after the number.
[[gnu::always_inline]] inline const unsigned char *read_rounded(const unsigned char *start,
                                                                const unsigned char *end,
                                                                std::uint64_t placed,
                                                                std::uint64_t rest, bool negative,
                                                                PlotCoordinate *coordinate) {
  // r rounds up when its digits come after 5 and k - 1 zeros: its first
  // digit is 5 or more, and r is no exact tie, 5 alone. Up to six digits,
  // only a tie lies near enough to the half for split_fraction_plot_units
  // to look closer.
  bool up = (rest & 0xFF) >= 5;
  if (rest == 5) {
    // An exact tie is settled by its double, from q's whole millimetres
    // and four decimals; below 1 mm, by rung 3.
    const std::uint64_t halves = four_digit_halves(placed);
    const auto whole = static_cast<std::uint32_t>(halves);
    if (whole == 0 || !split_tie_rounds_up(whole, static_cast<std::uint32_t>(halves >> 32), &up))
      return apart<read_any_coordinate>(start, coordinate);
  }
  set_rounded(negative, placed, up, coordinate);
  return end;
}

// Rung 1 for a short number of eight decimals or more, the first eight at
// `decimals`, `placed` holding q's digit values: r starts at the fifth.
[[gnu::always_inline]] inline const unsigned char *read_many_decimals(const unsigned char *start,
                                                                      const unsigned char *decimals,
                                                                      std::uint64_t placed,
                                                                      bool negative,
                                                                      PlotCoordinate *coordinate) {
  std::uint64_t rest = load_little_endian(decimals + 4) ^ every_byte('0');
  const std::uint64_t rest_flags = first_non_digits(rest);
  if (rest_flags == 0) return apart<read_longer_coordinate>(start, coordinate);
  const unsigned k = leading_digits(rest_flags);
  const unsigned char *const end = decimals + 4 + k;
  rest = leading_digit_values(rest, rest_flags);
  if (rest == 0) {
    *coordinate = coordinate_of_digit_values(negative, placed);
    return end;
  }
  if (k <= 6) return read_rounded(start, end, placed, rest, negative, coordinate);
  std::int32_t units;
  bool up;
  if (!split_fraction_plot_units(eight_digits_value(placed), digits_value(rest, k), k, negative,
                                 &units, &up))
    return apart<read_any_coordinate>(start, coordinate);
  set_rounded(negative, placed, up, coordinate);
  return end;
}

[[gnu::noinline]] inline const unsigned char *read_many_decimals_out_of_line(
    const unsigned char *start, const unsigned char *decimals, std::uint64_t placed, bool negative,
    PlotCoordinate *coordinate) {
  return read_many_decimals(start, decimals, placed, negative, coordinate);
}

// Rung 1, a short number, handing any other to rungs 2 and 3. Returns the
// byte after the number; the caller checks that it ends its field. Eight
// decimals or more are read inline only in runs that start with them
// (`many_inline`); elsewhere a call reads them, which costs those numbers
// less than their code inline would cost all the others.
template <bool many_inline>
[[gnu::always_inline]] inline const unsigned char *read_short_first(
    const unsigned char *const start, PlotCoordinate *coordinate) {
  bool negative;
  const unsigned char *p = skip_sign(start, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  // Only the first non-digit of the number matters, which
  // first_non_digits flags: no digit carries.
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  // No whole digit (".5", and "." or "-.", which are no number and which
  // rung 3 does not take) is rare, and left to the rungs after this one:
  // one test with more than four whole digits.
  if (whole - 1 > 3) return apart<read_longer_coordinate>(start, coordinate);
  // q's digit values: the whole digits end at byte 3, the decimals start
  // at byte 4.
  std::uint64_t placed = (values << (8 * (4 - whole))) & 0xFFFFFFFFu;
  if (p[whole] == '.') {
    // The decimals, from the word after the point: the first four are q's,
    // the next ones r.
    const unsigned char *const decimals = p + whole + 1;
    const std::uint64_t decimal_values = load_little_endian(decimals) ^ every_byte('0');
    const std::uint64_t decimal_flags = first_non_digits(decimal_values);
    if (decimal_flags == 0) {
      if constexpr (many_inline)
        return read_many_decimals(start, decimals, placed | decimal_values << 32, negative,
                                  coordinate);
      PlotCoordinate own = coordinate_of_units(0);  // as apart does
      const unsigned char *const end = read_many_decimals_out_of_line(
          start, decimals, placed | decimal_values << 32, negative, &own);
      *coordinate = own;
      return end;
    }
    const std::uint64_t digits = leading_digit_values(decimal_values, decimal_flags);
    placed |= digits << 32;
    p = decimals + leading_digits(decimal_flags);
    // With r all 0 the value is exactly q units.
    if ((digits >> 32) != 0)
      return read_rounded(start, p, placed, digits >> 32, negative, coordinate);
  } else {
    p += whole;
  }
  *coordinate = coordinate_of_digit_values(negative, placed);
  return p;
}

// The ladder with rung 2 first, for runs of long numbers.
[[gnu::always_inline]] inline const unsigned char *read_long_first(const unsigned char *start,
                                                                   PlotCoordinate *coordinate) {
  const unsigned char *const end = read_long_coordinate(start, coordinate);
  return end != nullptr ? end : apart<read_short_first<false>>(start, coordinate);
}

}  // namespace fast_rungs
