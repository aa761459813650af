/*
 * Takes a file's size and modification time when it is opened and again at the end, to tell
 * whether it changed during reading. Anything other than a regular disk file gets no stamp, and
 * such a list is never reported as changed.
 */
#include "app/list_watch.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

ListStamp stamp_of_list(std::FILE *file) {
  ListStamp stamp{false, 0, 0};
#ifdef _WIN32
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return stamp;
  // Windows gives size and write time as 32-bit halves. The write time is in 100 ns ticks.
  stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.modified =
      static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                info.ftLastWriteTime.dwLowDateTime);
#else
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return stamp;
  stamp.size = static_cast<std::uint64_t>(status.st_size);
#if defined(__APPLE__)
  const struct timespec &modified = status.st_mtimespec;
#else
  const struct timespec &modified = status.st_mtim;
#endif
  // POSIX times are combined into nanoseconds since the epoch.
  stamp.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
#endif
  stamp.known = true;
  return stamp;
}

bool list_changed(std::FILE *file, const ListStamp &before, std::int64_t end_met) {
  if (!before.known) return false;
  const ListStamp now = stamp_of_list(file);
  // A stamp lost at the end counts as a change. So does reaching end of file at an offset below
  // the starting size, which means the file shrank.
  return !now.known || now.size != before.size || now.modified != before.modified ||
         (end_met >= 0 && static_cast<std::uint64_t>(end_met) < before.size);
}
