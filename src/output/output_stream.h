// A buffered byte stream for writing: large blocks through an open FILE
// or to a caller's sink, no formatting, and the first write error kept for
// the caller to report.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr std::size_t output_buffer_size = 1 << 18;

// Where a stream without a file hands its blocks: `take` is called with
// each, in order, and returns false when it could not keep them.
struct ByteSink {
  bool (*take)(void *context, const char *bytes, std::size_t count);
  void *context;
};

struct OutputStream {
  std::FILE *file;  // null for a stream that only buffers, or writes to its sink
  ByteSink sink;
  std::size_t used;
  int error;  // errno of the first failed write; 0 while all is well
  char buffer[output_buffer_size];
};

// Starts writing to `file`, which stays owned by the caller.
void start_output(OutputStream *out, std::FILE *file);

// Starts writing to `sink`.
void start_sink_output(OutputStream *out, ByteSink sink);

// Starts a stream that only gathers bytes, for another stream to write
// later (write_buffered_through): it has no file, so the caller keeps what
// it reserves within output_room.
void start_buffered_output(OutputStream *out);

// Bytes the buffer takes before it must be handed to the file.
inline std::size_t output_room(const OutputStream *out) { return output_buffer_size - out->used; }

inline bool output_failed(const OutputStream *out) { return out->error != 0; }

// Appends bytes; after a failed write nothing more is written.
void put_bytes(OutputStream *out, const char *bytes, std::size_t count);

// Appends a terminated string without its terminator.
inline void put_text(OutputStream *out, const char *text) {
  put_bytes(out, text, std::strlen(text));
}

// Hands everything `out` buffers, then everything `buffered` holds, to
// out's file, keeping out's first error; `buffered` is left as it is.
void write_buffered_through(OutputStream *out, const OutputStream *buffered);

// Hands the buffer to the file when it lacks the room for `count` bytes;
// reserve_output's rare branch.
void make_room(OutputStream *out, std::size_t count);

// Room for up to `count` bytes (at most output_buffer_size) to be formatted
// in place: returns where they go. commit_output(out, end) then keeps the
// bytes up to `end`. Both are inline: they run once for every point.
inline char *reserve_output(OutputStream *out, std::size_t count) {
  if (count > output_buffer_size - out->used) make_room(out, count);
  return out->buffer + out->used;
}

inline void commit_output(OutputStream *out, const char *end) {
  out->used = static_cast<std::size_t>(end - out->buffer);
}

// Hands everything buffered to the file, without flushing the file.
void write_buffered(OutputStream *out);

// Hands everything buffered to the file and flushes it.
void flush_output(OutputStream *out);

// Writes the decimal digits of `value` (with "-" when negative) to `out`,
// which must have room for 11 characters; returns the end of the digits.
// Inline: it runs twice for every point.
inline char *format_int32(char *out, std::int32_t value);

namespace output_detail {

// The four digits of every number below 10^4, leading zeros included, as
// the bytes of a 32-bit word in memory order, and how many of them a
// number shows without its leading zeros (0 shows one digit).
struct FourDigits {
  std::uint32_t text[10000];
  std::uint8_t length[10000];
};

constexpr FourDigits make_four_digits() {
  FourDigits table{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    const std::uint32_t digits[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    std::uint32_t text = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = '0' + digits[i];
      if constexpr (std::endian::native == std::endian::little)
        text |= byte << (8 * i);
      else
        text |= byte << (8 * (3 - i));
    }
    table.text[n] = text;
    table.length[n] = static_cast<std::uint8_t>(n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1);
  }
  return table;
}

inline constexpr FourDigits four_digits = make_four_digits();

// Writes the digits of `n` (below 10^4) without leading zeros; 8 bytes of
// room. Returns the end.
inline char *put_short(char *out, std::uint32_t n) {
  const std::uint32_t length = four_digits.length[n];
  std::uint32_t text = four_digits.text[n];
  if constexpr (std::endian::native == std::endian::little)
    text >>= 8 * (4 - length);
  else
    text <<= 8 * (4 - length);
  std::memcpy(out, &text, 4);
  return out + length;
}

}  // namespace output_detail

// Writes "-" when `negative`, then the digits of `digits`, a digit text
// (see PlotCoordinate), without their leading zeros, one digit at least;
// 9 bytes of room. Returns the end.
inline char *put_digit_text(char *out, bool negative, std::uint64_t digits) {
  *out = '-';
  out += negative;
  // Digits 1-9 are the bytes with bits beyond '0'; the last digit is always
  // shown, so its byte counts as one.
  const std::uint64_t shown = (digits & 0x0F0F0F0F0F0F0F0Fu) | (std::uint64_t{1} << 56);
  const unsigned leading_zeros = static_cast<unsigned>(std::countr_zero(shown)) / 8;
  std::uint64_t text = digits >> (8 * leading_zeros);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 8; ++i, text >>= 8) reversed = (reversed << 8) | (text & 0xFF);
    text = reversed;
  }
  std::memcpy(out, &text, 8);
  return out + (8 - leading_zeros);
}

inline char *format_int32(char *out, std::int32_t value) {
  using namespace output_detail;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude < 10000) return put_short(out, magnitude);
  // Four digits at a time from a table: the leading group without its
  // leading zeros, the others in full.
  std::uint32_t low = magnitude % 10000;
  std::uint32_t high = magnitude / 10000;
  if (high >= 10000) {
    out = put_short(out, high / 10000);
    std::memcpy(out, &four_digits.text[high % 10000], 4);
    out += 4;
  } else {
    out = put_short(out, high);
  }
  std::memcpy(out, &four_digits.text[low], 4);
  return out + 4;
}
