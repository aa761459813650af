#include "app/own_descriptor.h"

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/path_room.h"

namespace {

constexpr int link_hops_limit = 40;
// Descriptor numbers in a name stop here; more digits name no descriptor.
constexpr std::size_t most_digits = 9;

bool same_folder(const struct stat &one, const char *other) {
  struct stat status;
  return stat(other, &status) == 0 && S_ISDIR(status.st_mode) && status.st_dev == one.st_dev &&
         status.st_ino == one.st_ino;
}

// Whether `name` is "<folder>/<digits>" with the folder the process's own
// folder of descriptors, however spelt (/dev/fd, /proc/self/fd, its
// number's folder, or a link to one of them).
bool is_descriptor_entry(const char *name, int *descriptor) {
  const char *const slash = std::strrchr(name, '/');
  const char *const leaf = slash == nullptr ? name : slash + 1;
  const std::size_t digits = std::strlen(leaf);
  if (digits == 0 || digits > most_digits || std::strspn(leaf, "0123456789") != digits)
    return false;
  char folder[photoplot_path_room];
  if (slash == nullptr) {
    std::memcpy(folder, ".", 2);
  } else {
    const auto length = static_cast<std::size_t>(slash - name);
    std::memcpy(folder, name, length);
    folder[length] = '\0';
    if (length == 0) std::memcpy(folder, "/", 2);
  }
  struct stat status;
  if (stat(folder, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  if (!same_folder(status, "/proc/self/fd") && !same_folder(status, "/dev/fd")) return false;
  int number = 0;
  for (const char *p = leaf; *p != '\0'; ++p) number = number * 10 + (*p - '0');
  *descriptor = number;
  return true;
}

}  // namespace

bool names_own_descriptor(const char *path, int *descriptor) {
  char name[photoplot_path_room];
  const std::size_t path_length = std::strlen(path);
  if (path_length >= sizeof name) return false;
  std::memcpy(name, path, path_length + 1);
  // Each name on the way through the links: /dev/stdout is a link to
  // /proc/self/fd/1, which in turn reads as the file the descriptor is
  // open on.
  for (int hop = 0; hop <= link_hops_limit; ++hop) {
    if (is_descriptor_entry(name, descriptor)) return true;
    struct stat status;
    if (lstat(name, &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    char link[photoplot_path_room];
    const ssize_t length = readlink(name, link, sizeof link);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof link) return false;
    link[length] = '\0';
    // A relative link is read from the link's own folder.
    const char *const slash = std::strrchr(name, '/');
    const std::size_t folder =
        link[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - name) + 1;
    if (folder + static_cast<std::size_t>(length) >= sizeof name) return false;
    std::memcpy(name + folder, link, static_cast<std::size_t>(length) + 1);
  }
  return false;
}

std::FILE *open_through_descriptor(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return nullptr;
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return nullptr;
  }
  const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  // "w" on a descriptor opens nothing anew and cuts nothing.
  std::FILE *const stream = fdopen(copy, "wb");
  if (stream == nullptr) {
    const int reason = errno;
    close(copy);
    errno = reason;
  }
  return stream;
}

#endif
