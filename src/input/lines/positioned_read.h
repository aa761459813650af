// Reading a point list at a given place: workers read the chunks they take
// side by side, each at its own offset, without moving the stream the
// driver reads; the driver moves its stream past the chunks written when
// it reads on alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads up to `size` bytes from `offset` of the file; returns how many it
// read: fewer at the end of the file or after a failed read, which the
// caller leaves for the stream to meet again and report. On Windows this
// moves the file's position: the stream must be moved before it reads on.
std::size_t read_list_at(std::FILE *file, std::uint64_t offset, unsigned char *buffer,
                         std::size_t size);

// Moves the file's position to `offset`; false (with errno set) when the
// file cannot be positioned.
bool seek_list(std::FILE *file, std::uint64_t offset);
