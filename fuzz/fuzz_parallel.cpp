// Fuzzes the conversion shared among workers. Input: one byte for the
// chunk size (1 to 256 bytes of input), one byte whose low two bits say
// how many times the list is repeated (1 to 4 times) and whose next two
// the number of workers (2, 3 or 4), then the point list. Tiny chunks put
// chunk boundaries everywhere, and an input of a few KiB makes dozens of
// chunks and several runs of them. Checks: with that many workers the exit
// status, the messages and the photoplot file are those of one worker.
//
// Everything stays in memory, so that a run takes a fraction of a
// millisecond: the list is a memory file the program opens by its name
// under /proc/self/fd, and the photoplot file is another, named the same
// way, which the program therefore writes through in place, as it goes:
// what was written before a failure counts too.
#include <sys/mman.h>
#include <sys/stat.h>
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

// The file's bytes, into `bytes`: its room is kept from one input to the
// next, so that files of some 100 KB are not taken from the heap afresh
// (a large block comes from the system and goes back each time).
void read_contents(const MemoryFile &file, std::string *bytes) {
  struct stat status;
  require(fstat(file.descriptor, &status) == 0);
  bytes->resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t got = pread(file.descriptor, bytes->data() + done, bytes->size() - done,
                              static_cast<off_t>(done));
    require(got > 0);
    done += static_cast<std::size_t>(got);
  }
}

// Converts the list in `from` into `to`, with `workers` workers.
void convert(const MemoryFile &from, const MemoryFile &to, unsigned workers, std::size_t chunk_size,
             Outcome *outcome) {
  replace_contents(to, "");
  RunSettings settings = shipped_settings;
  settings.parallel = {workers, chunk_size, 1};
  // The messages go to one file in memory, emptied for each conversion.
  static std::FILE *const errors = fdopen(memory_file("errors").descriptor, "w+");
  require(errors != nullptr && ftruncate(fileno(errors), 0) == 0);
  std::rewind(errors);
  // One workspace for every conversion, as a page that converts file after
  // file would keep it: a conversion's result never depends on the ones
  // before, and its memory is taken once.
  static ConversionWorkspace *const work = make_conversion_workspace();
  require(work != nullptr);
  outcome->status = convert_point_list_in(work, (from.name + " " + to.name + " 0.5").c_str(),
                                          settings, stdout, errors);
  std::rewind(errors);
  outcome->errors.clear();
  char text[4096];
  std::size_t got;
  while ((got = std::fread(text, 1, sizeof text, errors)) > 0) outcome->errors.append(text, got);
  read_contents(to, &outcome->photoplot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const MemoryFile from = memory_file("points");
  static const MemoryFile to = memory_file("plot");
  if (size < 2) return 0;
  const std::size_t chunk_size = std::size_t{data[0]} + 1;
  const std::string piece(reinterpret_cast<const char *>(data) + 2, size - 2);
  static std::string list;
  list.clear();
  for (int i = 0; i <= (data[1] & 3); ++i) list += piece;
  replace_contents(from, list);

  const unsigned workers = 2 + (data[1] >> 2 & 3) % 3;
  static Outcome alone, shared;
  convert(from, to, 1, chunk_size, &alone);
  convert(from, to, workers, chunk_size, &shared);
  require(shared.status == alone.status);
  require(shared.errors == alone.errors);
  require(shared.photoplot == alone.photoplot);
  return 0;
}
