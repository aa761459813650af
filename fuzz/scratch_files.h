// The files a conversion fuzz target works on: "points.txt" and "plot.gbr"
// in a folder of its own, in memory where the system offers it (the files
// are written several times a run), removed when the target ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace scratch {

// A failed property ends the run as a finding.
inline void require(bool condition) {
  if (!condition) std::abort();
}

// The same, naming the line of the property that failed.
inline void require_at(bool condition, const char *file, int line) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: the property failed\n", file, line);
  std::abort();
}

inline char folder_name[64];

inline void remove_folder() {
  unlink((std::string(folder_name) + "/points.txt").c_str());
  unlink((std::string(folder_name) + "/plot.gbr").c_str());
  rmdir(folder_name);
}

// The folder, made on first use; `target` names it.
inline std::string folder(const char *target) {
  static bool made = false;
  if (!made) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::snprintf(folder_name, sizeof folder_name, "%s/xy2gerber-%s-XXXXXX", base, target);
    require(mkdtemp(folder_name) != nullptr);
    std::atexit(remove_folder);
    made = true;
  }
  return folder_name;
}

inline void write_file(const std::string &path, const std::string &bytes) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  require(file != nullptr);
  require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  require(std::fclose(file) == 0);
}

// False when there is no such file.
inline bool read_file(const std::string &path, std::string *bytes) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes->append(block, got);
  std::fclose(file);
  return true;
}

// Runs `convert`, which writes a photoplot file to `path`, with `path` a
// FIFO whose bytes are collected as they come. A file that is not a
// regular one is written as the conversion goes, so the bytes written
// before a failure can be compared too (a regular file would be replaced
// only when whole). Opening the FIFO for reading and writing ourselves
// means neither side ever waits for the other to open it.
template <typename Convert>
std::string through_fifo(const std::string &path, Convert convert) {
  unlink(path.c_str());
  require(mkfifo(path.c_str(), 0600) == 0);
  const int end = open(path.c_str(), O_RDWR | O_NONBLOCK);
  require(end >= 0);
  std::atomic<bool> converted{false};
  std::string bytes;
  std::thread reader([&] {
    char block[65536];
    for (;;) {
      // The flag first: once it is set, everything written is in the
      // FIFO, so a read that then finds nothing has read it all.
      const bool written = converted;
      const ssize_t got = read(end, block, sizeof block);
      if (got > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
      } else if (written) {
        break;
      } else {
        pollfd wait{end, POLLIN, 0};
        poll(&wait, 1, 10);
      }
    }
  });
  convert();
  converted = true;
  reader.join();
  close(end);
  unlink(path.c_str());
  return bytes;
}

}  // namespace scratch
