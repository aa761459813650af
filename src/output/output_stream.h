// A buffered byte stream for writing: large blocks through an open FILE,
// no formatting, and the first write error kept for the caller to report.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr std::size_t output_buffer_size = 1 << 16;

struct OutputStream {
  std::FILE *file;
  std::size_t used;
  int error;  // errno of the first failed write; 0 while all is well
  char buffer[output_buffer_size];
};

// Starts writing to `file`, which stays owned by the caller.
void start_output(OutputStream *out, std::FILE *file);

// Appends bytes; after a failed write nothing more is written.
void put_bytes(OutputStream *out, const char *bytes, std::size_t count);

// Room for up to `count` bytes (at most output_buffer_size) to be formatted
// in place: returns where they go, after handing the buffer to the file when
// it lacks the room. commit_output(out, end) then keeps the bytes up to `end`.
// Both are inline: they run once for every point.
void make_room(OutputStream *out, std::size_t count);

inline char *reserve_output(OutputStream *out, std::size_t count) {
  if (count > output_buffer_size - out->used) make_room(out, count);
  return out->buffer + out->used;
}

inline void commit_output(OutputStream *out, const char *end) {
  out->used = static_cast<std::size_t>(end - out->buffer);
}

// Hands everything buffered to the file and flushes it.
void flush_output(OutputStream *out);

// Writes the decimal digits of `value` (with "-" when negative) to `out`,
// which must have room for 11 characters; returns the end of the digits.
// Inline: it runs twice for every point.
inline char *format_int32(char *out, std::int32_t value);

namespace output_detail {

inline std::uint64_t byte_reversed(std::uint64_t word) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < 8; ++i, word >>= 8) reversed = (reversed << 8) | (word & 0xFF);
  return reversed;
}

// Index in memory order of the first nonzero byte of `word` (not zero).
inline int first_nonzero_byte(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(word) / 8;
  else return std::countl_zero(word) / 8;
}

// `word` as stored in memory, moved `bytes` bytes towards its start.
inline std::uint64_t shifted_to_front(std::uint64_t word, int bytes) {
  if constexpr (std::endian::native == std::endian::little) return word >> (8 * bytes);
  else return word << (8 * bytes);
}

// The eight decimal digits of `value` (below 10^8, leading zeros kept) as
// digit values 0-9, one a byte, the first digit in the first byte in
// memory. Splits 8 digits into 4+4, then 2+2, then 1+1 in every lane at
// once; the multiply-and-shift steps divide exactly by 100 below 10^4 and
// by 10 below 100.
inline std::uint64_t eight_digit_values(std::uint32_t value) {
  const std::uint64_t high4 = value / 10000, low4 = value % 10000;
  std::uint64_t lanes = high4 | (low4 << 32);
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Fu;
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;
  lanes = tens | ((lanes - tens * 10) << 8);
  if constexpr (std::endian::native == std::endian::big) lanes = byte_reversed(lanes);
  return lanes;
}

constexpr std::uint64_t ascii_zeros = 0x3030303030303030u;

}  // namespace output_detail

inline char *format_int32(char *out, std::int32_t value) {
  using namespace output_detail;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude >= 100000000u) {
    // Nine or ten digits: the leading one or two, then eight in full.
    const std::uint32_t leading = magnitude / 100000000u;
    if (leading >= 10) *out++ = static_cast<char>('0' + leading / 10);
    *out++ = static_cast<char>('0' + leading % 10);
    const std::uint64_t digits = eight_digit_values(magnitude % 100000000u) + ascii_zeros;
    std::memcpy(out, &digits, 8);
    return out + 8;
  }
  // Up to eight digits: store all eight, leading zeros shifted out.
  const std::uint64_t digits = eight_digit_values(magnitude);
  const int leading_zeros = digits == 0 ? 7 : first_nonzero_byte(digits);
  const std::uint64_t text = shifted_to_front(digits + ascii_zeros, leading_zeros);
  std::memcpy(out, &text, 8);
  return out + (8 - leading_zeros);
}
