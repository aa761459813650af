// One coordinate of a point as the reader hands it to the writer.
#pragma once

#include <cstdint>

// A coordinate in plot units (0.0001 mm). The fast road meets the decimal
// digits of most coordinates before their value; it keeps them as
// `digit_text` so that the writer may copy them instead of formatting
// `units` again:
//  - the eight decimal digits of |units| (which is then below 10^8),
//    leading zeros included, as the characters '0' to '9';
//  - the most significant digit in the lowest byte of the word, which is
//    the first in memory on a little-endian machine;
//  - 0 when the digits are not known: a digit text is never 0.
struct PlotCoordinate {
  std::int32_t units;
  std::uint64_t digit_text;
};

constexpr std::uint64_t no_digit_text = 0;

// The digit text of eight digit values 0-9 in that byte order.
constexpr std::uint64_t digit_text_of(std::uint64_t digit_values) {
  return digit_values | 0x3030303030303030u;
}
