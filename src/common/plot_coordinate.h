// One coordinate of a point as the reader hands it to the writer.
#pragma once

#include <cstdint>

#include "common/digit_values.h"

// A coordinate in plot units (0.0001 mm), in one of two forms.
//  - Its value: `digit_text` is no_digit_text and `units` holds the value.
//  - Its digits: the fast road meets the decimal digits of most
//    coordinates before their value, and keeps them so that the writer
//    may copy them instead of working out the value and formatting it
//    again. `digit_text` holds the eight decimal digits of the magnitude
//    (below 10^8), leading zeros included, as the characters '0' to '9',
//    the most significant in the lowest byte of the word (the first in
//    memory on a little-endian machine); a digit text is never 0. `units`
//    is then only the sign: -1 for a value below 0, else 0.
// plot_units gives the value in either form, is_negative the sign.
struct PlotCoordinate {
  std::int32_t units;
  std::uint64_t digit_text;
};

constexpr std::uint64_t no_digit_text = 0;

// The digit text of eight digit values 0-9 in that byte order.
constexpr std::uint64_t digit_text_of(std::uint64_t digit_values) {
  return digit_values | 0x3030303030303030u;
}

constexpr bool is_negative(PlotCoordinate coordinate) { return coordinate.units < 0; }

constexpr std::int32_t plot_units(PlotCoordinate coordinate) {
  if (coordinate.digit_text == no_digit_text) return coordinate.units;
  const auto magnitude =
      static_cast<std::int32_t>(eight_digits_value(coordinate.digit_text ^ 0x3030303030303030u));
  return is_negative(coordinate) ? -magnitude : magnitude;
}

// A coordinate in its value form.
constexpr PlotCoordinate coordinate_of_units(std::int32_t units) {
  return PlotCoordinate{units, no_digit_text};
}
