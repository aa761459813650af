// Fuzzes the conversion shared among workers. Input: one byte for the
// longest part (1 to 256 bytes of input), one byte whose low two bits say
// how many times the list is repeated (1, 2, 40 or 80 times: enough to
// cross input blocks), then the point list. Tiny parts put part boundaries
// everywhere. Checks: with 2, 3 and 4 workers the exit status, the
// messages and the photoplot file are those of one worker.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/convert.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// In memory where the system offers it: the files are written several
// times a run.
char folder_name[64];

void remove_folder() {
  unlink((std::string(folder_name) + "/points.txt").c_str());
  unlink((std::string(folder_name) + "/plot.gbr").c_str());
  rmdir(folder_name);
}

std::string folder() {
  static bool made = false;
  if (!made) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::snprintf(folder_name, sizeof folder_name, "%s/xy2gerber-fuzz-parallel-XXXXXX", base);
    require(mkdtemp(folder_name) != nullptr);
    std::atexit(remove_folder);
    made = true;
  }
  return folder_name;
}

void write_file(const std::string &path, const std::string &bytes) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  require(file != nullptr);
  require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  require(std::fclose(file) == 0);
}

std::string read_file(const std::string &path) {
  std::string bytes;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

struct Outcome {
  int status;
  std::string photoplot;
  std::string errors;
};

// Converts the list written at `from`, with `workers` workers.
Outcome convert(const std::string &from, unsigned workers, std::size_t part_limit) {
  const std::string to = folder() + "/plot.gbr";
  unlink(to.c_str());
  RunSettings settings = shipped_settings;
  settings.parallel = {workers, 1, part_limit, 1};
  Outcome outcome{};
  char *error_text = nullptr;
  std::size_t error_size = 0;
  std::FILE *errors = open_memstream(&error_text, &error_size);
  require(errors != nullptr);
  outcome.status =
      convert_point_list(("'" + from + "' '" + to + "' 0.5").c_str(), settings, stdout, errors);
  std::fclose(errors);
  outcome.errors.assign(error_text, error_size);
  std::free(error_text);
  outcome.photoplot = read_file(to);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t part_limit = std::size_t{data[0]} + 1;
  constexpr int repeats[] = {1, 2, 40, 80};
  const std::string piece(reinterpret_cast<const char *>(data) + 2, size - 2);
  std::string list;
  for (int i = 0; i < repeats[data[1] & 3]; ++i) list += piece;
  const std::string from = folder() + "/points.txt";
  write_file(from, list);

  const Outcome alone = convert(from, 1, part_limit);
  for (const unsigned workers : {2u, 3u, 4u}) {
    const Outcome shared = convert(from, workers, part_limit);
    require(shared.status == alone.status);
    require(shared.errors == alone.errors);
    require(shared.photoplot == alone.photoplot);
  }
  return 0;
}
