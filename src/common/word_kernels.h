// Word-at-a-time kernels: eight bytes of text tested or combined by a few
// integer operations on one 64-bit word instead of a loop over the bytes.
//
// Where the ideas come from:
//  - Flagging bytes by subtracting a constant from every byte and keeping
//    the borrows is the classic zero-byte test ("has a byte less than n")
//    of the published bit-twiddling collections.
//  - Combining eight digits (common/digit_values.h) is the SWAR digit
//    parsing that fast_float's parse_eight_digits_unrolled popularised;
//    here the bytes are first made digit values by an exclusive or with
//    '0', so the same word also tells which bytes are no digits.
//
// Words are read as little-endian on every platform: the first byte in
// memory is the lowest of the word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/digit_values.h"

constexpr std::uint64_t every_byte(unsigned char value) { return 0x0101010101010101u * value; }

// The eight bytes at p as they lie in memory.
inline std::uint64_t load_word(const unsigned char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The eight bytes at p, the first in the lowest byte, on every platform.
inline std::uint64_t load_little_endian(const unsigned char *p) {
  std::uint64_t word = load_word(p);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 8; ++i, word >>= 8) reversed = (reversed << 8) | (word & 0xFF);
    word = reversed;
  }
  return word;
}

// Sets the high bit of every byte of `word` below 0x1B: the line feed, the
// carriage return, Ctrl-Z and the other control bytes. None is missed; a
// borrow may also flag a 0x1B byte next to one, which the caller then
// looks at and passes.
constexpr std::uint64_t control_bytes(std::uint64_t word) {
  return (word - every_byte(0x1B)) & ~word & every_byte(0x80);
}

// Position in memory order of the first flagged byte of a word loaded by
// load_word.
inline std::size_t first_flagged_byte(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
}

// The words below hold "digit values": bytes exclusive-ored with '0', so
// that the digits '0'-'9' become 0-9, loaded little-endian.

// Flags, in the high half of their byte, the bytes of `values` that are
// not digits; no carry crosses a byte.
constexpr std::uint64_t non_digits(std::uint64_t values) {
  return (((values & every_byte(0x7F)) + every_byte(0x06)) | values) & every_byte(0xF0);
}

// Flags, in the high bit of its byte, the first byte of `values` that is
// not a digit, and maybe bytes after it (a byte from 0x8A up carries into
// the next), never a digit before it: a cheaper non_digits for finding the
// first.
constexpr std::uint64_t first_non_digits(std::uint64_t values) {
  return ((values + every_byte(0x76)) | values) & every_byte(0x80);
}

// How many digits `values` starts with, 0 to 8, from the flags of
// non_digits or first_non_digits.
inline unsigned leading_digits(std::uint64_t flags) {
  return static_cast<unsigned>(std::countr_zero(flags)) / 8;
}

// leading_digits for a caller that only tells 0 to 6 digits from more:
// 7 for 7 or 8. It needs no test for a word without flags, which
// std::countr_zero makes where the processor's instruction leaves that
// case undefined.
inline unsigned leading_digits_below_7(std::uint64_t flags) {
  return static_cast<unsigned>(std::countr_zero(flags | (std::uint64_t{1} << 63))) / 8;
}

// `values` with every byte from the first one flagged by first_non_digits
// on cleared: the digits a number starts with; `flags` must not be 0.
// (flags - 1 clears the lowest flag, at bit 7 of its byte, and sets every
// bit below it; exclusive-ored with flags, that is a mask up to the flag,
// which shifted down by a byte covers the bytes before the flagged one.)
constexpr std::uint64_t leading_digit_values(std::uint64_t values, std::uint64_t flags) {
  return values & ((flags ^ (flags - 1)) >> 8);
}

// The value of the first `count` (1 to 8) digit values, moved to the top
// of the word behind zero digits.
constexpr std::uint64_t digits_value(std::uint64_t values, unsigned count) {
  return eight_digits_value(values << (8 * (8 - count)));
}

// Eight digit values read as a number, plus one, in the same form; 0 when
// that is 10^8, which takes nine digits. The last digit that is not a 9
// goes up by one and the 9s after it become 0s.
inline std::uint64_t digit_values_plus_one(std::uint64_t values) {
  const std::uint64_t not_nines = values ^ every_byte(9);  // a zero byte for each 9
  if (not_nines == 0) return 0;
  const int last = (63 - std::countl_zero(not_nines)) & ~7;  // lowest bit of its byte
  return (values & (~std::uint64_t{0} >> (56 - last))) + (std::uint64_t{1} << last);
}
