#include "app/photoplot_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "app/ending_signals.h"
#include "app/messages.h"
#include "common/gerber_start.h"
#include "common/run_stop.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "app/file_access.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/file_access.h"
#include "app/own_descriptor.h"
#endif

namespace {

// A temporary file's name: a dot, at most this many bytes of the target's
// name (so that a long name still leaves room in the folder's limit of
// 255), then ".<process>-<attempt>.tmp".
constexpr std::size_t name_bytes_kept = 64;
constexpr unsigned name_attempts = 100;

// How many bytes of `name` to keep in a temporary file's name: at most
// name_bytes_kept, never cutting a UTF-8 sequence.
std::size_t kept_name_length(const char *name) {
  std::size_t length = std::strlen(name);
  if (length <= name_bytes_kept) return length;
  length = name_bytes_kept;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return length;
}

// Where the name part of `path` starts: after its last separator.
std::size_t name_start(const char *path) {
  std::size_t start = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
#ifdef _WIN32
    if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) start = i + 1;
#else
    if (path[i] == '/') start = i + 1;
#endif
  }
  return start;
}

int slot_of(const PhotoplotFile *file) { return file->picture ? 1 : 0; }

void start_empty(PhotoplotFile *file) {
  file->stream = nullptr;
  file->refusal = PhotoplotRefusal::none;
  file->via_temporary = false;
  file->target_existed = false;
  file->target[0] = file->temporary[0] = file->found_start[0] = '\0';
}

// Whether the first bytes of a file are what the file may be replaced
// over: a Gerber file, or for a picture an XML or SVG file (a byte-order
// mark and blanks, then "<").
bool may_replace(const unsigned char *start, std::size_t size, bool picture) {
  if (!picture) return starts_like_gerber(start, size);
  std::size_t i = size >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF ? 3 : 0;
  while (i < size && (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n'))
    ++i;
  return i < size && start[i] == '<';
}

// Whether the file `stream` (open for reading, or null when it cannot be
// read: nothing is known of it) may be replaced: it begins as a Gerber
// file. Otherwise its first line's start is kept for the message. Closes
// the stream.
bool begins_as_photoplot(std::FILE *stream, PhotoplotFile *file) {
  if (stream == nullptr) return true;
  unsigned char start[64];
  const std::size_t got = std::fread(start, 1, sizeof start, stream);
  std::fclose(stream);
  if (got == 0 || may_replace(start, got, file->picture)) return true;
  std::size_t kept = 0;
  while (kept < got && kept + 1 < sizeof file->found_start && start[kept] != '\r' &&
         start[kept] != '\n')
    ++kept;
  std::memcpy(file->found_start, start, kept);
  file->found_start[kept] = '\0';
  file->refusal = PhotoplotRefusal::not_a_photoplot;
  errno = EEXIST;
  return false;
}

// The name of attempt `attempt` at a temporary file beside `target`.
bool temporary_name(const char *target, long process, unsigned attempt, char *out) {
  const std::size_t folder = name_start(target);
  const int length = std::snprintf(
      out, photoplot_path_room, "%.*s.%.*s.%ld-%u.tmp", static_cast<int>(folder), target,
      static_cast<int>(kept_name_length(target + folder)), target + folder, process, attempt);
  return length > 0 && static_cast<std::size_t>(length) < photoplot_path_room;
}

}  // namespace

#ifndef _WIN32

namespace {

constexpr int link_hops_limit = 40;

// Follows symbolic links from `path` to the name they finally lead to,
// which need not exist yet (a dangling link makes the file it names).
bool follow_links(const char *path, char *resolved) {
  const std::size_t path_length = std::strlen(path);
  if (path_length >= photoplot_path_room) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(resolved, path, path_length + 1);
  for (int hop = 0;; ++hop) {
    struct stat status;
    if (lstat(resolved, &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (hop == link_hops_limit) {
      errno = ELOOP;
      return false;
    }
    char link[photoplot_path_room];
    const ssize_t length = readlink(resolved, link, sizeof link);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    link[length] = '\0';
    // A relative link is read from the link's own folder.
    const std::size_t folder = link[0] == '/' ? 0 : name_start(resolved);
    if (folder + static_cast<std::size_t>(length) >= photoplot_path_room) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(resolved + folder, link, static_cast<std::size_t>(length) + 1);
  }
}

}  // namespace

static bool open_replaced_file(const char *path, PhotoplotFile *file, bool force, bool picture) {
  start_empty(file);
  file->picture = picture;
  // "-": standard output, written in place as it comes.
  if (names_standard_stream(path)) {
    file->target_existed = true;
    file->stream = open_standard_output();
    return file->stream != nullptr;
  }
  int own = -1;
  if (names_own_descriptor(path, &own)) {
    file->target_existed = true;
    file->stream = open_through_descriptor(own);
    return file->stream != nullptr;
  }
  struct stat existing;
  if (stat(path, &existing) == 0) {
    file->target_existed = true;
    if (!S_ISREG(existing.st_mode)) {
      file->stream = std::fopen(path, "wb");
      return file->stream != nullptr;
    }
  }
  if (!follow_links(path, file->target)) return false;
  // A file its owner made read-only is not replaced behind their back:
  // one we may not write, or one with no write permission for anybody,
  // which root could write but is refused too (a file made read-only is
  // taken as final, whoever runs the program).
  if (file->target_existed && (access(file->target, W_OK) != 0 || (existing.st_mode & 0222) == 0)) {
    file->refusal = PhotoplotRefusal::read_only;
    errno = EACCES;
    return false;
  }
  if (file->target_existed && existing.st_size > 0 && !force &&
      !begins_as_photoplot(std::fopen(file->target, "rb"), file))
    return false;
  int descriptor = -1;
  for (unsigned attempt = 0; descriptor < 0; ++attempt) {
    if (attempt == name_attempts ||
        !temporary_name(file->target, static_cast<long>(getpid()), attempt, file->temporary)) {
      errno = EEXIST;
      return false;
    }
    // Made afresh with the mode a new file gets (0666 less the umask)...
    hold_ending_signals(true);
    descriptor = open(file->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int reason = errno;
    if (descriptor >= 0) remember_temporary(slot_of(file), file->temporary);
    hold_ending_signals(false);
    if (descriptor < 0 && reason != EEXIST) {
      file->refusal = PhotoplotRefusal::folder;
      errno = reason;
      return false;
    }
  }
  if (file->target_existed) {
    // ...or the owner and mode of the file it replaces, as far as allowed.
    if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
      // Only the owner's group, or nothing, may be changed: keep what we have.
    }
    fchmod(descriptor, existing.st_mode & 07777);
  }
  file->stream = fdopen(descriptor, "wb");
  if (file->stream == nullptr) {
    const int reason = errno;
    close(descriptor);
    unlink(file->temporary);
    forget_temporary(slot_of(file));
    errno = reason;
    return false;
  }
  file->via_temporary = true;
  return true;
}

namespace {

bool sync_to_disk(std::FILE *stream) {
  // Some file systems cannot sync, and say so: that is no failure.
  return fsync(fileno(stream)) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// The file goes in place, and the signal handler forgets it, with the
// signals held: a signal then either came before, removed the temporary
// and stopped the run (no rename), or comes after, when there is nothing
// left to remove.
bool put_in_place(const PhotoplotFile *file) {
  hold_ending_signals(true);
  bool placed = false;
  if (run_stop_requested()) {
    errno = EINTR;
  } else {
    placed = std::rename(file->temporary, file->target) == 0;
    if (placed) forget_temporary(slot_of(file));
  }
  const int reason = errno;
  hold_ending_signals(false);
  errno = reason;
  return placed;
}

void remove_temporary(const PhotoplotFile *file) { unlink(file->temporary); }

}  // namespace

#else

namespace {

// errno for the Windows errors that replacing a file meets; the rest read
// as an input/output error.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

bool to_utf8(const wchar_t *wide, char *out) {
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(photoplot_path_room),
                             nullptr, nullptr) > 0;
}

}  // namespace

static bool open_replaced_file(const char *path, PhotoplotFile *file, bool force, bool picture) {
  start_empty(file);
  file->picture = picture;
  // "-": standard output, written in place as it comes.
  if (names_standard_stream(path)) {
    file->target_existed = true;
    file->stream = open_standard_output();
    return file->stream != nullptr;
  }
  static wchar_t wide[wide_path_capacity];
  if (!to_wide_path(path, wide)) {
    errno = EINVAL;
    return false;
  }
  // What is there now: a file on a disk (its final name, through any
  // links), something else (a device such as NUL or CON, a pipe, a folder),
  // or nothing.
  const HANDLE existing =
      CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool regular = true;
  bool named = false;
  if (existing != INVALID_HANDLE_VALUE) {
    file->target_existed = true;
    BY_HANDLE_FILE_INFORMATION info;
    regular = GetFileType(existing) == FILE_TYPE_DISK &&
              GetFileInformationByHandle(existing, &info) != 0 &&
              (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    // A read-only file is not replaced (the move would fail only at the
    // end, after the whole conversion).
    if (regular && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      CloseHandle(existing);
      file->refusal = PhotoplotRefusal::read_only;
      errno = EACCES;
      return false;
    }
    if (regular && (info.nFileSizeLow != 0 || info.nFileSizeHigh != 0) && !force &&
        !begins_as_photoplot(_wfopen(wide, L"rb"), file)) {
      CloseHandle(existing);
      return false;
    }
    if (regular) {
      const DWORD length = GetFinalPathNameByHandleW(existing, file->wide_target,
                                                     photoplot_path_room, FILE_NAME_NORMALIZED);
      named = length > 0 && length < photoplot_path_room;
    }
    CloseHandle(existing);
  }
  if (!regular) {
    file->stream = _wfopen(wide, L"wb");
    return file->stream != nullptr;
  }
  if (!named) std::wcscpy(file->wide_target, wide);
  if (!to_utf8(file->wide_target, file->target)) {
    errno = ENAMETOOLONG;
    return false;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
    if (attempt == name_attempts ||
        !temporary_name(file->target, static_cast<long>(GetCurrentProcessId()), attempt,
                        file->temporary) ||
        !to_wide_path(file->temporary, file->wide_temporary)) {
      errno = EEXIST;
      return false;
    }
    handle = CreateFileW(file->wide_temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      file->refusal = PhotoplotRefusal::folder;
      errno = errno_of(GetLastError());
      return false;
    }
  }
  remember_temporary(slot_of(file), file->wide_temporary);
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
  file->stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (file->stream == nullptr) {
    if (descriptor < 0)
      CloseHandle(handle);
    else
      _close(descriptor);
    DeleteFileW(file->wide_temporary);
    forget_temporary(slot_of(file));
    errno = EIO;
    return false;
  }
  file->via_temporary = true;
  return true;
}

namespace {

// The move below writes through: it returns once the file is on the disk.
bool sync_to_disk(std::FILE *) { return true; }

bool put_in_place(const PhotoplotFile *file) {
  if (run_stop_requested()) {
    errno = EINTR;
    return false;
  }
  if (MoveFileExW(file->wide_temporary, file->wide_target,
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
    return true;
  errno = errno_of(GetLastError());
  return false;
}

void remove_temporary(const PhotoplotFile *file) { DeleteFileW(file->wide_temporary); }

}  // namespace

#endif

bool open_photoplot(const char *path, PhotoplotFile *file, bool force) {
  return open_replaced_file(path, file, force, false);
}

bool open_picture_file(const char *path, PhotoplotFile *file, bool force) {
  return open_replaced_file(path, file, force, true);
}

bool complete_photoplot(PhotoplotFile *file) {
  std::FILE *const stream = file->stream;
  file->stream = nullptr;
  if (!file->via_temporary) return std::fclose(stream) == 0;
  errno = 0;
  bool done = std::fflush(stream) == 0 && sync_to_disk(stream);
  int reason = errno;
  if (std::fclose(stream) != 0 && done) {
    done = false;
    reason = errno;
  }
  if (!done) {
    remove_temporary(file);
    forget_temporary(slot_of(file));
  }
  errno = reason;
  return done;
}

bool place_photoplot(PhotoplotFile *file) {
  if (!file->via_temporary) return true;
  const bool placed = put_in_place(file);
  const int reason = errno;
  if (!placed) remove_temporary(file);
  forget_temporary(slot_of(file));
  errno = reason;
  return placed;
}

bool finish_photoplot(PhotoplotFile *file) {
  return complete_photoplot(file) && place_photoplot(file);
}

void discard_photoplot(PhotoplotFile *file) {
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->via_temporary) return;
  remove_temporary(file);
  forget_temporary(slot_of(file));
}

const char *photoplot_open_failure(const PhotoplotFile &file, int reason) {
  static char text[2 * shown_name_size];
  switch (file.refusal) {
    case PhotoplotRefusal::read_only:
      return "the file is read-only";
    case PhotoplotRefusal::not_a_photoplot: {
      static ShownName start;
      std::snprintf(text, sizeof text,
                    "a file of that name exists and is no %s (it begins \"%s\"); it is kept: give "
                    "--force to replace it",
                    file.picture ? "SVG picture" : "Gerber file",
                    show_name(file.found_start, &start));
      return text;
    }
    case PhotoplotRefusal::folder: {
      // The folder of the file replaced, links followed.
      static char folder[photoplot_path_room];
      std::size_t length = name_start(file.target);
      // Without its last separator, unless that is all of the root.
      if (length > 1 && file.target[length - 2] != ':') --length;
      std::memcpy(folder, file.target, length);
      folder[length] = '\0';
      if (length == 0) std::memcpy(folder, ".", 2);
      static ShownName shown;
      std::snprintf(text, sizeof text, "no file can be made in its folder \"%s\": %s",
                    show_name(folder, &shown), std::strerror(reason));
      return text;
    }
    case PhotoplotRefusal::none:
      break;
  }
  return std::strerror(reason);
}
