// Combining decimal digits a word at a time. A word of "digit values"
// holds eight digits 0-9, one a byte, the first (the most significant) in
// the lowest byte. Combining them with three multiplications, pairs, then
// fours, then the eight, is the SWAR digit parsing that fast_float's
// parse_eight_digits_unrolled popularised. Shared by the reader, which
// meets the digits, and the writer, which may need their value.
#pragma once

#include <cstdint>

// The values of the first four and of the last four of eight digit values
// in the low and the high half of the word: pairs, then fours are combined
// by one multiplication each, every lane at once.
constexpr std::uint64_t four_digit_halves(std::uint64_t values) {
  const std::uint64_t pairs = ((values * (1 + (10 << 8))) >> 8) & 0x00FF00FF00FF00FFu;
  return ((pairs * (1 + (100 << 16))) >> 16) & 0x0000FFFF0000FFFFu;
}

// The value of eight digit values: the two halves combined by one more
// multiplication.
constexpr std::uint64_t eight_digits_value(std::uint64_t values) {
  return (four_digit_halves(values) * (1 + (std::uint64_t{10000} << 32))) >> 32;
}
