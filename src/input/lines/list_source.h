// Where a point list's bytes come from: an open file, or bytes held in
// memory (a page that converts in the browser, a test). The readers take
// them in order from the place last set, or, for the workers, at any place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ListSource {
  std::FILE *file;  // null for bytes in memory
  const unsigned char *bytes;
  std::uint64_t size;
  std::uint64_t position;  // in memory: where the next read in order starts
};

// A file that stays owned by the caller.
inline ListSource file_source(std::FILE *file) {
  return ListSource{.file = file, .bytes = nullptr, .size = 0, .position = 0};
}

// `size` bytes at `bytes`, which stay the caller's and unchanged while
// they are read.
inline ListSource memory_source(const unsigned char *bytes, std::size_t size) {
  return ListSource{.file = nullptr, .bytes = bytes, .size = size, .position = 0};
}

// Reads up to `size` bytes in order; fewer at the end or after a failed
// read (source_failed tells which).
std::size_t read_source(ListSource *source, void *buffer, std::size_t size);

// Whether a read in order failed (never for bytes in memory).
bool source_failed(const ListSource &source);

// Reads up to `size` bytes from `offset` without moving the place the
// reads in order go on from (a file's may move on Windows: set it again
// with seek_source before reading on in order).
std::size_t read_source_at(const ListSource &source, std::uint64_t offset, unsigned char *buffer,
                           std::size_t size);

// Sets where the next read in order starts; false (errno set) when a file
// cannot be positioned.
bool seek_source(ListSource *source, std::uint64_t offset);
