// Reading the next bytes of a list from its stream.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>

// fread, taken up again where a signal interrupted it.
// The program's own handlers end the run, but an emulator may interrupt a
// read for a signal the program ignores, and a FIFO's reader then must not
// take that for a failed read.
// Bytes read before the interruption are kept, and the stream's error flag
// is cleared so that the next read is not taken for a failure.
inline std::size_t read_block(std::FILE *file, void *buffer, std::size_t size) {
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (!std::ferror(file) || errno != EINTR) return got;
    std::clearerr(file);
    if (got != 0) return got;
  }
}
