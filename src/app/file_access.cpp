#include "app/file_access.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr int wide_path_capacity = 4096;
// Below MAX_PATH (260) less room for an 8.3 name, as folders need.
constexpr std::size_t long_path_threshold = 248;

// Names arrive as UTF-8; Windows wants UTF-16. A name that cannot be
// converted opens nothing. Windows opens a path of MAX_PATH characters or
// more only in the form \\?\C:\full\path (or \\?\UNC\server\share\path),
// which takes no relative parts and no forward slashes: such a path is made
// full first. Shorter paths stay as given, so device names such as NUL keep
// working.
bool to_wide(const char *path, wchar_t *wide) {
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

std::FILE *open_wide(const char *path, const wchar_t *mode) {
  static wchar_t wide[wide_path_capacity];
  if (!to_wide(path, wide)) {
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
  if (!to_wide(path, wide)) return false;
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

std::FILE *open_for_reading(const char *path) { return std::fopen(path, "rb"); }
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
