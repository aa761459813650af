// Reading the next bytes of a list from its stream.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "common/run_stop.h"

// fread, taken up again where a signal interrupted it.
// A signal that ends the process never returns here, but an emulator may
// interrupt a read for a signal the program ignores, and a FIFO's reader
// then must not take that for a failed read. Bytes read before the
// interruption are kept, and the stream's error flag is cleared so that
// the next read is not taken for a failure.
// A signal that asked the run to stop (common/run_stop.h) is the one
// interruption kept: the read fails with EINTR and the run ends.
inline std::size_t read_block(std::FILE *file, void *buffer, std::size_t size) {
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (!std::ferror(file) || errno != EINTR) return got;
    if (run_stop_requested()) return got;
    std::clearerr(file);
    if (got != 0) return got;
  }
}
