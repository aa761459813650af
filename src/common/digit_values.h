// Combining decimal digits a word at a time. A word of "digit values"
// holds eight digits 0-9, one a byte, the first (the most significant) in
// the lowest byte. Combining them with three multiplications, pairs, then
// fours, then the eight, is the SWAR digit parsing that fast_float's
// parse_eight_digits_unrolled popularised. Shared by the reader, which
// meets the digits, and the writer, which may need their value.
#pragma once

#include <cstdint>

// The values of the first four and of the last four of eight digit values
// in the low 16 bits of the low and of the high half of the word, the other
// bits unspecified: pairs, then fours are combined by one multiplication
// each, every lane at once.
constexpr std::uint64_t four_digit_lanes(std::uint64_t values) {
  const std::uint64_t pairs = ((values * (1 + (10 << 8))) >> 8) & 0x00FF00FF00FF00FFu;
  return (pairs * (1 + (100 << 16))) >> 16;
}

// The same values alone in the low and the high half of the word.
constexpr std::uint64_t four_digit_halves(std::uint64_t values) {
  return four_digit_lanes(values) & 0x0000FFFF0000FFFFu;
}

// The value of eight digits from the values of their halves, as
// four_digit_halves gives them: one more multiplication.
constexpr std::uint64_t value_of_halves(std::uint64_t halves) {
  return (halves * (1 + (std::uint64_t{10000} << 32))) >> 32;
}

// The value of eight digit values.
constexpr std::uint64_t eight_digits_value(std::uint64_t values) {
  return value_of_halves(four_digit_halves(values));
}
