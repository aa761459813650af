// Fuzzes the conversion shared among workers. Input: one byte for the
// chunk size (1 to 256 bytes of input), one byte whose low two bits say
// how many times the list is repeated (1, 2, 40 or 80 times: enough to
// cross input blocks), then the point list. Tiny chunks put chunk
// boundaries everywhere. Checks: with 2, 3 and 4 workers the exit status, the
// messages and the photoplot file are those of one worker.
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
using scratch::write_file;

std::string folder() { return scratch::folder("fuzz-parallel"); }

struct Outcome {
  int status;
  std::string photoplot;
  std::string errors;
};

// Converts the list written at `from`, with `workers` workers.
Outcome convert(const std::string &from, unsigned workers, std::size_t chunk_size) {
  const std::string to = folder() + "/plot.gbr";
  unlink(to.c_str());
  RunSettings settings = shipped_settings;
  settings.parallel = {workers, chunk_size, 1};
  Outcome outcome{};
  char *error_text = nullptr;
  std::size_t error_size = 0;
  std::FILE *errors = open_memstream(&error_text, &error_size);
  require(errors != nullptr);
  // Through a FIFO: what was written before a failure counts too.
  outcome.photoplot = scratch::through_fifo(to, [&] {
    outcome.status =
        convert_point_list(("'" + from + "' '" + to + "' 0.5").c_str(), settings, stdout, errors);
  });
  std::fclose(errors);
  outcome.errors.assign(error_text, error_size);
  std::free(error_text);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t chunk_size = std::size_t{data[0]} + 1;
  constexpr int repeats[] = {1, 2, 40, 80};
  const std::string piece(reinterpret_cast<const char *>(data) + 2, size - 2);
  std::string list;
  for (int i = 0; i < repeats[data[1] & 3]; ++i) list += piece;
  const std::string from = folder() + "/points.txt";
  write_file(from, list);

  const Outcome alone = convert(from, 1, chunk_size);
  for (const unsigned workers : {2u, 3u, 4u}) {
    const Outcome shared = convert(from, workers, chunk_size);
    require(shared.status == alone.status);
    require(shared.errors == alone.errors);
    require(shared.photoplot == alone.photoplot);
  }
  return 0;
}
