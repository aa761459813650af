// Fuzzes the conversion shared among workers. Input: one byte for the
// chunk size (1 to 256 bytes of input), one byte whose low two bits say
// how many times the list is repeated (1 to 4 times), then the point list.
// Tiny chunks put chunk boundaries everywhere, and an input of a few KiB
// makes dozens of chunks and several runs of them. Checks: with 2, 3 and 4
// workers the exit status, the messages and the photoplot file are those
// of one worker.
//
// Everything stays in memory, so that a run takes a fraction of a
// millisecond: the list is a memory file the program opens by its name
// under /proc/self/fd, and the photoplot file is another, named the same
// way, which the program therefore writes through in place, as it goes:
// what was written before a failure counts too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/convert.h"
#include "scratch_files.h"

namespace {

using scratch::require;

struct Outcome {
  int status;
  std::string photoplot;
  std::string errors;
};

// A file in memory and the name the program opens it by.
struct MemoryFile {
  int descriptor;
  std::string name;
};

MemoryFile memory_file(const char *label) {
  const int descriptor = memfd_create(label, 0);
  require(descriptor >= 0);
  return {descriptor, "/proc/self/fd/" + std::to_string(descriptor)};
}

void replace_contents(const MemoryFile &file, const std::string &bytes) {
  require(ftruncate(file.descriptor, 0) == 0);
  require(pwrite(file.descriptor, bytes.data(), bytes.size(), 0) ==
          static_cast<ssize_t>(bytes.size()));
  require(lseek(file.descriptor, 0, SEEK_SET) == 0);
}

std::string contents(const MemoryFile &file) {
  std::string bytes;
  char block[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(file.descriptor, block, sizeof block, at);
    require(got >= 0);
    if (got == 0) return bytes;
    bytes.append(block, static_cast<std::size_t>(got));
    at += got;
  }
}

// Converts the list in `from` into `to`, with `workers` workers.
Outcome convert(const MemoryFile &from, const MemoryFile &to, unsigned workers,
                std::size_t chunk_size) {
  replace_contents(to, "");
  RunSettings settings = shipped_settings;
  settings.parallel = {workers, chunk_size, 1};
  Outcome outcome{};
  char *error_text = nullptr;
  std::size_t error_size = 0;
  std::FILE *errors = open_memstream(&error_text, &error_size);
  require(errors != nullptr);
  outcome.status =
      convert_point_list((from.name + " " + to.name + " 0.5").c_str(), settings, stdout, errors);
  std::fclose(errors);
  outcome.errors.assign(error_text, error_size);
  std::free(error_text);
  outcome.photoplot = contents(to);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const MemoryFile from = memory_file("points");
  static const MemoryFile to = memory_file("plot");
  if (size < 2) return 0;
  const std::size_t chunk_size = std::size_t{data[0]} + 1;
  const std::string piece(reinterpret_cast<const char *>(data) + 2, size - 2);
  std::string list;
  for (int i = 0; i <= (data[1] & 3); ++i) list += piece;
  replace_contents(from, list);

  const Outcome alone = convert(from, to, 1, chunk_size);
  for (const unsigned workers : {2u, 3u, 4u}) {
    const Outcome shared = convert(from, to, workers, chunk_size);
    require(shared.status == alone.status);
    require(shared.errors == alone.errors);
    require(shared.photoplot == alone.photoplot);
  }
  return 0;
}
