// A buffered byte stream for writing: large blocks through an open FILE,
// no formatting, and the first write error kept for the caller to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
char *format_int32(char *out, std::int32_t value);
