#include "app/file_access.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>

namespace {

// Names arrive as UTF-8; Windows wants UTF-16. A name that cannot be
// converted opens nothing.
bool to_wide(const char *path, wchar_t *wide, int capacity) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, capacity) > 0;
}

constexpr int wide_path_capacity = 4096;

std::FILE *open_wide(const char *path, const wchar_t *mode) {
  static wchar_t wide[wide_path_capacity];
  if (!to_wide(path, wide, wide_path_capacity)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide, mode);
}

bool file_identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION *info) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, info) != 0;
}

}  // namespace

std::FILE *open_for_reading(const char *path) { return open_wide(path, L"rb"); }
std::FILE *open_for_writing(const char *path) { return open_wide(path, L"wb"); }

bool is_same_file(std::FILE *opened, const char *path) {
  static wchar_t wide[wide_path_capacity];
  if (!to_wide(path, wide, wide_path_capacity)) return false;
  BY_HANDLE_FILE_INFORMATION first;
  const HANDLE opened_handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(opened)));
  if (!file_identity(opened_handle, &first)) return false;
  const HANDLE other = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION second;
  const bool known = file_identity(other, &second);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  return known && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

#else
#include <sys/stat.h>

#include <cerrno>

// A folder opens for reading here (unlike on Windows) and fails only at the
// first read, after the photoplot file has been cut: refuse it at once.
std::FILE *open_for_reading(const char *path) {
  std::FILE *const file = std::fopen(path, "rb");
  struct stat status;
  if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

std::FILE *open_for_writing(const char *path) { return std::fopen(path, "wb"); }

bool is_same_file(std::FILE *opened, const char *path) {
  struct stat first;
  struct stat second;
  if (fstat(fileno(opened), &first) != 0 || stat(path, &second) != 0) return false;
  // Only a regular file loses its content when opened for writing; a
  // terminal or a device may well be both read and written.
  if (!S_ISREG(first.st_mode)) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
#endif
