// One coordinate of a point as the reader hands it to the writer.
#pragma once

#include <cstdint>

#include "common/digit_values.h"

// The unit of the coordinates written: the plot unit of the default file
// (0.0001 mm), or the nanometre of the current format (0.000001 mm).
enum class CoordinateUnit { plot_unit, nanometre };

// A coordinate in the unit of the file's form: plot units (0.0001 mm) in
// the default form, nanometres in the current one. It comes in one of two
// forms:
//  - Its value: `text` is no_digit_text and `value_or_sign` holds the
//    value.
//  - Its digits: the fast road meets the decimal digits of most
//    coordinates before their value, and keeps them so that the writer
//    may copy them instead of working out the value and formatting it
//    again. `text` holds eight decimal digits of the magnitude, leading
//    zeros included, as the characters '0' to '9', the most significant
//    in the lowest byte of the word (the first in memory on a
//    little-endian machine); a digit text is never 0.
//     - In plot units they are the whole magnitude (below 10^8), and
//       `value_or_sign` is only the sign: -1 for a value below 0, else 0.
//     - In nanometres the magnitude has ten digits (below 2 * 10^9): the
//       text holds the first eight, and `value_or_sign` the text of the
//       last two in its low bytes (the first in the lowest) and the sign
//       in its top bit. Both are told apart by those bytes, which only
//       here hold the bits of '0'. A zero keeps the sign it was read with
//       ("-0.000"), which spares the reader a test on every number: its
//       value is 0 all the same, and the writer writes it as 0.
// Make one with coordinate_of_units, coordinate_of_digits (or
// coordinate_of_digit_values, set_signed_text) or
// coordinate_of_nanometre_digit_values; read it with plot_units, which
// gives the value in any form, is_negative, in_digit_form,
// both_in_digit_form, digit_text and last_digits. Its fields
// are private to these functions, so that no code reads a sign as a value
// or changes one form's bits as if they were the other's. The unit is not
// in the coordinate: the reader is told it (FastLines::target,
// ListReading::coordinate_unit) and the writer is told the file's form,
// which has one unit. There is no arithmetic on a coordinate: an offset or
// a negated X is applied to the decimal value before it is scaled, where
// overflow is reported (offset_scaling.h).
struct PlotCoordinate {
 private:
  std::int32_t value_or_sign;
  std::uint64_t text;

  friend constexpr PlotCoordinate coordinate_of_units(std::int32_t units);
  friend constexpr void set_signed_text(PlotCoordinate *coordinate, bool negative,
                                        std::uint64_t digit_text);
  friend constexpr PlotCoordinate coordinate_of_nanometre_digit_values(bool negative,
                                                                       std::uint64_t values,
                                                                       std::uint64_t last_values);
  friend constexpr bool is_negative(PlotCoordinate coordinate);
  friend constexpr bool in_digit_form(PlotCoordinate coordinate);
  friend constexpr bool both_in_digit_form(PlotCoordinate x, PlotCoordinate y);
  friend constexpr std::uint64_t digit_text(PlotCoordinate coordinate);
  friend constexpr std::uint32_t last_digits(PlotCoordinate coordinate);
  friend constexpr std::int32_t plot_units(PlotCoordinate coordinate);
};

constexpr std::uint64_t no_digit_text = 0;

// The digit text of eight digit values 0-9 in that byte order.
constexpr std::uint64_t digit_text_of(std::uint64_t digit_values) {
  return digit_values | 0x3030303030303030u;
}

// True for a coordinate with a minus sign: a value below 0, or a zero in
// the nanometres' digit form read with one.
constexpr bool is_negative(PlotCoordinate coordinate) { return coordinate.value_or_sign < 0; }

// True for a coordinate in a digit form, false for one in its value form.
constexpr bool in_digit_form(PlotCoordinate coordinate) { return coordinate.text != no_digit_text; }

// True when both coordinates are in a digit form: every byte of a digit
// text holds the bits of '0', so two share a bit when both are texts.
constexpr bool both_in_digit_form(PlotCoordinate x, PlotCoordinate y) {
  return (x.text & y.text) != 0;
}

// The digit text of a coordinate in a digit form.
constexpr std::uint64_t digit_text(PlotCoordinate coordinate) { return coordinate.text; }

// The text of the last two digits of a nanometre digit form, the first in
// the low byte.
constexpr std::uint32_t last_digits(PlotCoordinate coordinate) {
  return static_cast<std::uint32_t>(coordinate.value_or_sign) & 0xFFFFu;
}

// True for a coordinate in the nanometres' digit form.
constexpr bool has_last_digits(PlotCoordinate coordinate) {
  return (last_digits(coordinate) & 0xF0F0u) == 0x3030u;
}

constexpr std::int32_t plot_units(PlotCoordinate coordinate) {
  if (!in_digit_form(coordinate)) return coordinate.value_or_sign;
  auto magnitude =
      static_cast<std::int32_t>(eight_digits_value(digit_text(coordinate) ^ 0x3030303030303030u));
  if (has_last_digits(coordinate)) {
    const std::uint32_t last = last_digits(coordinate);
    magnitude =
        magnitude * 100 + static_cast<std::int32_t>((last & 0x0F) * 10 + ((last >> 8) & 0x0F));
  }
  return is_negative(coordinate) ? -magnitude : magnitude;
}

// A coordinate in its value form.
constexpr PlotCoordinate coordinate_of_units(std::int32_t units) {
  PlotCoordinate coordinate;
  coordinate.value_or_sign = units;
  coordinate.text = no_digit_text;
  return coordinate;
}

// Sets `*coordinate` to a coordinate in plot units in its digit form, from
// the text of its digits and its sign, which a zero must not have. Set
// through the pointer, field by field, the fast road's loop keeps fewer
// registers than with a whole coordinate made and copied.
[[gnu::always_inline]] constexpr void set_signed_text(PlotCoordinate *coordinate, bool negative,
                                                      std::uint64_t digit_text) {
  coordinate->value_or_sign = -static_cast<std::int32_t>(negative);
  coordinate->text = digit_text;
}

// A coordinate in plot units in its digit form, from the digit values 0-9
// of its eight digits, as the reader meets them, and any sign: zero has
// none.
constexpr PlotCoordinate coordinate_of_digit_values(bool negative, std::uint64_t values) {
  PlotCoordinate coordinate;
  set_signed_text(&coordinate, negative & (values != 0), digit_text_of(values));
  return coordinate;
}

// The same from the text of its digits.
constexpr PlotCoordinate coordinate_of_digits(bool negative, std::uint64_t digit_text) {
  return coordinate_of_digit_values(negative, digit_text & 0x0F0F0F0F0F0F0F0Fu);
}

// A coordinate in nanometres in its digit form, from the digit values 0-9
// of its first eight digits and of its last two (the first in the low
// byte), as the reader meets them, and its sign, which a zero may keep.
constexpr PlotCoordinate coordinate_of_nanometre_digit_values(bool negative, std::uint64_t values,
                                                              std::uint64_t last_values) {
  const std::uint32_t sign_bit = static_cast<std::uint32_t>(negative) << 31;
  PlotCoordinate coordinate;
  coordinate.value_or_sign =
      static_cast<std::int32_t>(sign_bit | static_cast<std::uint32_t>(last_values) | 0x3030u);
  coordinate.text = digit_text_of(values);
  return coordinate;
}
