// Fuzzes a whole conversion. Input: one byte for the length of the aperture
// text (up to 15), that text, one byte of switches (bit 0: trace on), then
// the point list. The list is written to a file and converted as the
// program would, with the argument "'<list>' '<photoplot>' <aperture>".
// Checks: the exit status is 0, 1 or 2 with one message exactly when it is
// not 0 (with 0, warnings only); status 2 creates no file; the photoplot
// file is the fixed header, then only lines of the flash pattern
// X-?\d+Y-?\d+D02*X-?\d+Y-?\d+D03* (both halves the same point), then
// %M02*% when the status is 0 and no end line when it is 1; the trace has
// one line a flash; and the same list with CR LF line ends gives the same
// status, file and trace (unless it was refused as plainly no list, or is
// in UTF-16).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/convert.h"
#include "fields/fields.h"
#include "scratch_files.h"

namespace {

using scratch::read_file;
using scratch::require;
using scratch::write_file;

std::string folder() { return scratch::folder("fuzz-convert"); }

struct Outcome {
  std::string argument;
  int status;
  bool file_made;
  std::string photoplot;
  std::string trace;
  std::string errors;
};

Outcome convert(const std::string &list, const std::string &aperture_text, bool trace_on) {
  const std::string from = folder() + "/points.txt", to = folder() + "/plot.gbr";
  write_file(from, list);
  unlink(to.c_str());
  const std::string argument = "'" + from + "' '" + to + "' " + aperture_text;
  RunSettings settings = shipped_settings;
  settings.trace_switch = trace_on ? 0 : -1;
  Outcome outcome{};
  outcome.argument = argument;
  // The trace goes to a real file: the conversion makes its stream
  // unbuffered, which a memory stream does not survive.
  std::FILE *trace = std::tmpfile();
  char *error_text = nullptr;
  std::size_t error_size = 0;
  std::FILE *errors = open_memstream(&error_text, &error_size);
  require(trace != nullptr && errors != nullptr);
  static ConversionWorkspace *const work = make_conversion_workspace();
  require(work != nullptr);
  outcome.status = convert_point_list_in(work, argument.c_str(), settings, trace, errors);
  std::fclose(errors);
  outcome.errors.assign(error_text, error_size);
  std::free(error_text);
  std::rewind(trace);
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, trace)) > 0) outcome.trace.append(block, got);
  std::fclose(trace);
  outcome.file_made = read_file(to, &outcome.photoplot);
  return outcome;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// -?\d+ without leading zeros, within the signed 32-bit range.
bool take_integer(const std::string &text, std::size_t *at) {
  std::size_t i = *at;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t first = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::size_t digits = i - first;
  if (digits == 0 || digits > 10 || (digits > 1 && text[first] == '0')) return false;
  const long long value = std::atoll(text.substr(*at, i - *at).c_str());
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *at = i;
  return true;
}

// X<x>Y<y>D02*X<x>Y<y>D03* with both halves the same.
bool is_flash(const std::string &line) {
  std::size_t at = 0;
  if (line.compare(0, 1, "X") != 0) return false;
  at = 1;
  if (!take_integer(line, &at) || line.compare(at, 1, "Y") != 0) return false;
  ++at;
  if (!take_integer(line, &at) || line.compare(at, 4, "D02*") != 0) return false;
  const std::string position = line.substr(0, at);
  return line == position + "D02*" + position + "D03*";
}

// Checks the photoplot file; returns its number of flashes.
std::size_t check_photoplot(const Outcome &outcome, const std::string &aperture) {
  const std::string header =
      "G75* \r\n%MOMM*%\r\n%OFA0B0*%\r\n%FSLAX44Y44*%\r\n%IPPOS*%\r\n%LPD*%\r\n"
      "%LNCENTER*%\r\n%ADD10C," +
      aperture + "*%\r\nD10*\r\n";
  const std::string &file = outcome.photoplot;
  require(file.compare(0, header.size(), header) == 0);
  std::size_t flashes = 0;
  std::size_t at = header.size();
  bool ended = false;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    require(end != std::string::npos);
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    if (line == "%M02*%") {
      require(at == file.size());
      ended = true;
      break;
    }
    require(is_flash(line));
    ++flashes;
  }
  require(ended == (outcome.status == exit_success));
  return flashes;
}

void check(const Outcome &outcome, const std::string &aperture, bool trace_on) {
  require(outcome.status == exit_success || outcome.status == exit_conversion_failed ||
          outcome.status == exit_usage);
  if (outcome.status == exit_success) {
    // A whole file may come with warnings (lines read as 0, text after
    // the end), each a line of its own; never with an error.
    for (std::size_t at = 0; at < outcome.errors.size();) {
      require(outcome.errors.compare(at, 20, "xy2gerber: warning: ") == 0);
      const std::size_t end = outcome.errors.find('\n', at);
      require(end != std::string::npos);
      at = end + 1;
    }
  } else {
    require(outcome.errors.rfind("xy2gerber: ", 0) == 0);
    require(outcome.errors.find('\n') == outcome.errors.size() - 1);
  }
  if (outcome.status == exit_usage) {
    require(!outcome.file_made && outcome.trace.empty());
    return;
  }
  // A failed conversion makes no file; a whole one ends with its end line.
  require(outcome.file_made == (outcome.status == exit_success));
  if (!outcome.file_made) return;
  const std::size_t flashes = check_photoplot(outcome, aperture);
  if (trace_on) {
    std::size_t trace_lines = 0;
    for (const char c : outcome.trace) trace_lines += c == '\n' ? 1 : 0;
    require(trace_lines == flashes + 3);
    require(outcome.trace.rfind("from = ", 0) == 0);
  } else {
    require(outcome.trace.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t aperture_length = data[0] % 16;
  if (size < 2 + aperture_length) return 0;
  const std::string aperture_text(
      reinterpret_cast<const char *>(data) + 1,
      strnlen(reinterpret_cast<const char *>(data) + 1, aperture_length));
  const bool trace_on = (data[1 + aperture_length] & 1) != 0;
  const std::string list(reinterpret_cast<const char *>(data) + 2 + aperture_length,
                         size - 2 - aperture_length);

  const Outcome outcome = convert(list, aperture_text, trace_on);
  // What the aperture definition must hold: the third field of the argument.
  std::string aperture(outcome.argument.size() + 1, '\0');
  CopyField(outcome.argument.c_str(), 3, aperture.data(), aperture.size());
  aperture.resize(std::strlen(aperture.c_str()));
  check(outcome, aperture, trace_on);

  // A file refused as plainly no list (an image, an archive) is known by
  // bytes that CR LF line ends would change, and a UTF-16 list's line ends
  // are two bytes each, which a CR put in before every LF byte breaks: no
  // second run for them.
  if (outcome.errors.find(", not a list of points: ") != std::string::npos) return 0;
  if (list.compare(0, 2, "\xFF\xFE") == 0 || list.compare(0, 2, "\xFE\xFF") == 0) return 0;
  std::string with_cr_lf;
  for (const char c : list) {
    if (c == '\n') with_cr_lf += '\r';
    with_cr_lf += c;
  }
  const Outcome cr_lf = convert(with_cr_lf, aperture_text, trace_on);
  require(cr_lf.status == outcome.status && cr_lf.photoplot == outcome.photoplot &&
          cr_lf.trace == outcome.trace);
  return 0;
}
