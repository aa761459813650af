#include "app/file_access.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>

// Below MAX_PATH (260) less room for an 8.3 name, as folders need.
constexpr std::size_t long_path_threshold = 248;

// Names arrive as UTF-8; Windows wants UTF-16. A name that cannot be
// converted opens nothing. Windows opens a path of MAX_PATH characters or
// more only in the form \\?\C:\full\path (or \\?\UNC\server\share\path),
// which takes no relative parts and no forward slashes: such a path is made
// full first. Shorter paths stay as given, so device names such as NUL keep
// working.
bool to_wide_path(const char *path, wchar_t *wide) {
  static wchar_t given[wide_path_capacity];
  static wchar_t full[wide_path_capacity];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, given, wide_path_capacity) <= 0)
    return false;
  if (std::wcslen(given) < long_path_threshold) {
    std::wcscpy(wide, given);
    return true;
  }
  const DWORD length = GetFullPathNameW(given, wide_path_capacity, full, nullptr);
  if (length == 0 || length >= wide_path_capacity) return false;
  const wchar_t *prefix = L"\\\\?\\";
  const wchar_t *rest = full;
  if (full[0] == L'\\' && full[1] == L'\\') {
    if (full[2] == L'?' || full[2] == L'.') {
      prefix = L"";  // a device, or already in the long form
    } else {
      prefix = L"\\\\?\\UNC";  // \\server\share becomes \\?\UNC\server\share
      rest = full + 1;
    }
  }
  if (std::wcslen(prefix) + std::wcslen(rest) >= wide_path_capacity) return false;
  std::wcscpy(wide, prefix);
  std::wcscat(wide, rest);
  return true;
}

namespace {

std::FILE *open_wide(const char *path, const wchar_t *mode) {
  static wchar_t wide[wide_path_capacity];
  if (!to_wide_path(path, wide)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide, mode);
}

bool file_identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION *info) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, info) != 0;
}

// A stream on a copy of one of the standard descriptors, in binary mode.
std::FILE *open_standard(std::FILE *standard, const char *mode) {
  const int copy = _dup(_fileno(standard));
  if (copy < 0) return nullptr;
  _setmode(copy, _O_BINARY);
  std::FILE *const stream = _fdopen(copy, mode);
  if (stream == nullptr) _close(copy);
  return stream;
}

}  // namespace

std::FILE *open_for_reading(const char *path) {
  if (names_standard_stream(path)) return open_standard(stdin, "rb");
  return open_wide(path, L"rb");
}

std::FILE *open_standard_output() { return open_standard(stdout, "wb"); }

bool is_same_fifo(const char *, const char *) { return false; }

bool is_regular_file(const char *path) {
  static wchar_t wide[wide_path_capacity];
  struct _stat64 status;
  return to_wide_path(path, wide) && _wstat64(wide, &status) == 0 &&
         (status.st_mode & _S_IFMT) == _S_IFREG;
}

bool is_terminal(std::FILE *file) { return _isatty(_fileno(file)) != 0; }

std::int64_t regular_file_size(std::FILE *file) {
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return status.st_size;
}

bool is_same_file(std::FILE *opened, const char *path) {
  static wchar_t wide[wide_path_capacity];
  if (!to_wide_path(path, wide)) return false;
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
#include <unistd.h>

#include <cerrno>

namespace {

std::FILE *open_standard(int standard, const char *mode) {
  const int copy = dup(standard);
  if (copy < 0) return nullptr;
  std::FILE *const stream = fdopen(copy, mode);
  if (stream == nullptr) close(copy);
  return stream;
}

}  // namespace

std::FILE *open_standard_output() { return open_standard(STDOUT_FILENO, "wb"); }

// A folder opens for reading here (unlike on Windows) and fails only at the
// first read, after the photoplot file has been cut: refuse it at once.
std::FILE *open_for_reading(const char *path) {
  if (names_standard_stream(path)) return open_standard(STDIN_FILENO, "rb");
  std::FILE *const file = std::fopen(path, "rb");
  struct stat status;
  if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool is_same_file(std::FILE *opened, const char *path) {
  struct stat first;
  struct stat second;
  if (fstat(fileno(opened), &first) != 0 || stat(path, &second) != 0) return false;
  if (S_ISCHR(first.st_mode)) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool is_terminal(std::FILE *file) { return isatty(fileno(file)) != 0; }

std::int64_t regular_file_size(std::FILE *file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return status.st_size;
}

bool is_regular_file(const char *path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool is_same_fifo(const char *first, const char *second) {
  struct stat one;
  struct stat other;
  return stat(first, &one) == 0 && stat(second, &other) == 0 && S_ISFIFO(one.st_mode) &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}
#endif
