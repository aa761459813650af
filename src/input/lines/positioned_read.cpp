/*
 * Reads a file at an absolute offset with the platform's positioned read, and repositions the
 * stdio stream with 64-bit offsets. Reading loops until the count is met, the file ends, or a read
 * fails.
 */
#include "input/lines/positioned_read.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

std::size_t read_list_at(std::FILE *file, std::uint64_t offset, unsigned char *buffer,
                         std::size_t size) {
  std::size_t done = 0;
#if defined(_WIN32)
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  while (done < size) {
    const std::uint64_t at = offset + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const std::size_t left = size - done;
    DWORD got = 0;
    // Each ReadFile asks for at most 1 << 30 bytes so the count fits a DWORD. The OVERLAPPED
    // carries the 64-bit offset split into two halves.
    if (!ReadFile(handle, buffer + done, left < (1u << 30) ? static_cast<DWORD>(left) : 1u << 30,
                  &got, &place) ||
        got == 0)
      break;
    done += got;
  }
#else
  const int descriptor = fileno(file);
  while (done < size) {
    const ssize_t got =
        pread(descriptor, buffer + done, size - done, static_cast<off_t>(offset + done));
    // A read cut short by a signal is retried. Any other failure, or 0 at the end, stops with the
    // bytes read so far.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
#endif
  return done;
}

bool seek_list(std::FILE *file, std::uint64_t offset) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}
