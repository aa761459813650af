// The rungs of the ladders in other units: millimetres to the nanometres
// of the current form, and inches and mils to either unit (see
// fast_road.cpp for the ladder). Every coordinate is scaled exactly, as
// scale_decimal scales it. Used by fast_road.cpp only.
#pragma once

#include <cstdint>

#include "common/plot_coordinate.h"
#include "input/fast_road/fast_numbers.h"
#include "input/fast_road/fast_rungs.h"
#include "input/fast_road/scaled_digit_sums.h"
#include "input/numbers/exact_conversion.h"
#include "input/numbers/unit_scaling.h"

namespace fast_rungs {

// Rung 3 in another unit than the default file's millimetres to plot
// units: any plain number, scaled exactly as the general road scales it.
template <LengthUnit unit, CoordinateUnit target>
inline const unsigned char *read_any_scaled(const unsigned char *start,
                                            PlotCoordinate *coordinate) {
  DecimalNumber number;
  const unsigned char *const end = read_plain_number(start, &number);
  std::int32_t units;
  if (end == nullptr || scale_decimal(number, unit, target, &units) != PlotUnitsResult::ok)
    return nullptr;
  *coordinate = coordinate_of_units(units);
  return end;
}

// Rung 1 in nanometres for a number of seven to thirteen decimals, out of
// line: the first six decimals make the digits, the rest r rounds them up
// when it is half a nanometre or more, halves upward (for a negative value
// only beyond a half), as scale_decimal rounds. Called only for a number
// rung 1 found to have at most four whole digits, below 2000, and seven
// decimals or more; it reads the number again, which keeps rung 1's own
// registers free. More decimals go to rung 3.
inline const unsigned char *read_rounded_nanometres(const unsigned char *start,
                                                    PlotCoordinate *coordinate) {
  bool negative;
  const unsigned char *const p = skip_sign(start, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  std::uint64_t placed = (values << (8 * (4 - whole))) & 0xFFFFFFFFu;
  const unsigned char *const decimals = p + whole + 1;
  const std::uint64_t rest_values = load_little_endian(decimals + 6) ^ every_byte('0');
  const std::uint64_t rest_flags = first_non_digits(rest_values);
  if (rest_flags == 0)
    return read_any_scaled<LengthUnit::millimetre, CoordinateUnit::nanometre>(start, coordinate);
  const std::uint64_t rest = leading_digit_values(rest_values, rest_flags);
  const std::uint64_t first = rest & 0xFF;
  const bool up = negative ? first > 5 || (first == 5 && (rest >> 8) != 0) : first >= 5;
  const std::uint64_t decimal_values = load_little_endian(decimals) ^ every_byte('0');
  placed |= decimal_values << 32;
  const std::uint64_t last = (decimal_values >> 32) & 0xFFFF;
  const unsigned char *const end = decimals + 6 + leading_digits(rest_flags);
  if (!up) {
    *coordinate = coordinate_of_nanometre_digit_values(negative, placed, last);
    return end;
  }
  // One nanometre more, in the value form: below 2 * 10^9, in range.
  const std::uint64_t magnitude =
      eight_digits_value(placed) * 100 + (last & 0xFF) * 10 + (last >> 8) + 1;
  const auto value = static_cast<std::int64_t>(magnitude);
  *coordinate = coordinate_of_units(static_cast<std::int32_t>(negative ? -value : value));
  return end;
}

// Places the decimals at `decimals`, at most six, beside the whole digits
// in `*placed`, as rung 1 of plot units places them: the first four in
// bytes 4 to 7, the fifth and sixth in `*last`. Returns the byte after
// them, or null for seven decimals or more.
[[gnu::always_inline]] inline const unsigned char *place_decimals(const unsigned char *decimals,
                                                                  std::uint64_t *placed,
                                                                  std::uint64_t *last) {
  const std::uint64_t decimal_values = load_little_endian(decimals) ^ every_byte('0');
  const std::uint64_t decimal_flags = first_non_digits(decimal_values);
  const unsigned count = leading_digits_below_7(decimal_flags);
  if (count > 6) return nullptr;
  const std::uint64_t digits = leading_digit_values(decimal_values, decimal_flags);
  *placed |= digits << 32;
  *last = digits >> 32;
  return decimals + count;
}

// Rung 1 in nanometres, for lists in millimetres: a number of at most four
// whole digits, below 2000, and at most six decimals is its own digits,
// the whole ones and the decimals filled up to six with zeros; nothing is
// rounded. It leaves in the nanometres' digit form (see PlotCoordinate).
// More decimals are rounded out of line; any other number goes to rung 3.
[[gnu::always_inline]] inline const unsigned char *read_short_nanometres(
    const unsigned char *const start, PlotCoordinate *coordinate) {
  constexpr auto any = read_any_scaled<LengthUnit::millimetre, CoordinateUnit::nanometre>;
  bool negative;
  const unsigned char *p = skip_sign(start, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  // From 2000 mm on, 2^31 nm is near: rare, and left to rung 3.
  // No whole digit (".5", and "." or "-.", no number) is rare, and left to
  // rung 3 too.
  if (whole - 1 > 3 || (whole == 4 && (values & 0xFF) > 1)) return apart<any>(start, coordinate);
  // The whole digits end at byte 3, the decimals start at byte 4, as in
  // rung 1 of plot units; the fifth and sixth decimals are the last two.
  std::uint64_t placed = (values << (8 * (4 - whole))) & 0xFFFFFFFFu;
  std::uint64_t last = 0;
  if (p[whole] == '.') {
    p = place_decimals(p + whole + 1, &placed, &last);
    if (p == nullptr) return apart<read_rounded_nanometres>(start, coordinate);
  } else {
    p += whole;
  }
  *coordinate = coordinate_of_nanometre_digit_values(negative, placed, last);
  return p;
}

// Rung 2 in inches or mils: a number of at most six whole digits and
// fourteen decimals, 16 digits at most, read a word for the whole digits and
// one or two for the decimals, scaled in 64-bit arithmetic. Any other number, and a value that
// arithmetic leaves, goes to rung 3.
template <LengthUnit unit, CoordinateUnit target>
inline const unsigned char *read_scaled_in_words(const unsigned char *const start,
                                                 PlotCoordinate *coordinate) {
  constexpr auto any = read_any_scaled<unit, target>;
  bool negative;
  const unsigned char *p = skip_sign(start, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  if (whole > 6) return apart<any>(start, coordinate);
  std::uint64_t digits = whole == 0 ? 0 : digits_value(values, whole);
  unsigned count = 0;
  p += whole;
  if (*p == '.') {
    const std::uint64_t decimal_values = load_little_endian(p + 1) ^ every_byte('0');
    const std::uint64_t decimal_flags = first_non_digits(decimal_values);
    if (decimal_flags != 0) {
      count = leading_digits(decimal_flags);
      if (count != 0)
        digits = digits * powers_of_ten_64[count] + digits_value(decimal_values, count);
    } else {
      // Eight decimals and up to seven more, from the next word.
      const std::uint64_t more_values = load_little_endian(p + 9) ^ every_byte('0');
      const std::uint64_t more_flags = first_non_digits(more_values);
      const unsigned more = leading_digits_below_7(more_flags);
      // At most 16 digits in all, below 2^64 / 254 once scaled.
      if (more == 7 || whole + 8 + more > 16) return apart<any>(start, coordinate);
      digits = digits * powers_of_ten_64[8] + eight_digits_value(decimal_values);
      if (more != 0) digits = digits * powers_of_ten_64[more] + digits_value(more_values, more);
      count = 8 + more;
    }
    if (whole + count == 0) return nullptr;  // no digit: no number
    p += 1 + count;
  } else if (whole == 0) {
    return nullptr;
  }
  std::int32_t units;
  if (!scale_decimal_in_64_bits(digits, count, negative, unit_size(unit, target), &units))
    return apart<any>(start, coordinate);
  *coordinate = coordinate_of_units(units);
  return p;
}

// Rung 1 in inches or mils: a number of at most four whole digits and six
// decimals. Its digits are placed as rung 1 of nanometres places them. To
// plot units, with at most four decimals, tables give the digits of its
// size (scaled_digit_sums.h). Otherwise one combining of the digits gives
// m, the value in millionths; m times the unit's size is then a whole
// number of millionths of the target unit, divided by a constant and
// rounded as scale_decimal rounds: halves upward (toward +infinity). More
// whole digits or decimals go to rung 2.
template <LengthUnit unit, CoordinateUnit target>
[[gnu::always_inline]] inline const unsigned char *read_short_scaled(
    const unsigned char *const start, PlotCoordinate *coordinate) {
  constexpr UnitSize size = unit_size(unit, target);
  static_assert(size.power_of_ten >= 0 && size.power_of_ten < 6);
  constexpr std::uint64_t divisor = powers_of_ten_64[6 - size.power_of_ten];
  bool negative;
  const unsigned char *p = skip_sign(start, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  // No whole digit (".5", and "." or "-.", no number): rung 2, which
  // checks.
  if (whole - 1 > 3) return apart<read_scaled_in_words<unit, target>>(start, coordinate);
  std::uint64_t placed = (values << (8 * (4 - whole))) & 0xFFFFFFFFu;
  std::uint64_t last = 0;
  if (p[whole] == '.') {
    p = place_decimals(p + whole + 1, &placed, &last);
    if (p == nullptr) return apart<read_scaled_in_words<unit, target>>(start, coordinate);
  } else {
    p += whole;
  }
  // The values of the whole digits and of the first four decimals, which
  // both ways need.
  const std::uint64_t lanes = four_digit_lanes(placed);
  if constexpr (target == CoordinateUnit::plot_unit) {
    if (last == 0 && set_scaled_digits<unit>(negative, lanes, coordinate)) return p;
  }
  std::uint64_t millionths = value_of_halves(lanes & 0x0000FFFF0000FFFFu) * 100;
  if (last != 0) millionths += (last & 0xFF) * 10 + (last >> 8);
  const std::uint64_t scaled = millionths * size.factor;
  const std::uint64_t remainder = scaled % divisor;
  const bool up = negative ? 2 * remainder > divisor : 2 * remainder >= divisor;
  const std::uint64_t magnitude = scaled / divisor + up;
  // Out of range: rung 3 finds it so, and the general road tells it.
  if (magnitude > 0x7FFFFFFFu + std::uint64_t{negative})
    return apart<read_any_scaled<unit, target>>(start, coordinate);
  const auto value = static_cast<std::int64_t>(magnitude);
  *coordinate = coordinate_of_units(static_cast<std::int32_t>(negative ? -value : value));
  return p;
}

}  // namespace fast_rungs
