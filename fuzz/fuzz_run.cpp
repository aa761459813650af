// Fuzzes a whole run with options: the command line as a user would type
// it, parsed by the program's parser, then the conversion of a list file
// into a photoplot file. Input: four bytes that choose the options, one
// byte that chooses the aperture text, then the point list.
//
// The options: --table with --separator, --side, --columns by name,
// --sizes, --components with --copper-layers, --bottom-x and
// --bottom-rotation; otherwise --columns by number; and in either mode
// --offset, --scale, --x2, --units, --skip, --comments, --strict and
// --summary (=json for lists of odd length).
// Choices that make no sense together are kept: their refusal is checked
// too.
//
// Checks:
//  - the exit status is 0, 1 or 2; with 1 or 2 exactly one line, an
//    error; with 0 only warnings and the summary line, or with
//    --summary=json one line that is one JSON object;
//  - status 2 makes no file, 1 leaves none, 0 makes one that parses as its
//    form says: the form's head, every aperture defined before it is
//    selected and selected before a flash, every flash whole and in range
//    (and both halves of a legacy flash the same point), attributes with
//    no byte the format reserves, and the form's end line last;
//  - the same list with CR LF line ends gives the same status, file and
//    messages (unless either was refused as plainly no list, or it is
//    UTF-16);
//  - several workers sharing the list give what one gives, and FROM TO AP
//    as three words what the one argument gives;
//  - the conversion from bytes to bytes gives the status, the photoplot
//    bytes and the messages of the run with files, less what became of
//    the file;
//  - "-" as FROM and TO (standard input and output put on the files) gives
//    the run's status, and after a run that succeeded its photoplot bytes
//    and its messages, "-" naming the list;
//  - a TO that holds something else than a photoplot file is kept, the run
//    refused; with --force it is replaced as if it were not there.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/options.h"
#include "json_check.h"
#include "scratch_files.h"

namespace {

using scratch::read_file;
using scratch::write_file;

#define require(condition) scratch::require_at((condition), __FILE__, __LINE__)

std::string folder() { return scratch::folder("fuzz-run"); }

// Takes `bits` bits from the choice.
unsigned take_bits(std::uint32_t *choice, unsigned bits) {
  const unsigned value = *choice & ((1u << bits) - 1);
  *choice >>= bits;
  return value;
}

// The words of the command line the choice makes, before the argument.
std::vector<std::string> options_of(std::uint32_t choice) {
  std::vector<std::string> words;
  const auto add = [&words](const char *name, const char *value = nullptr) {
    words.emplace_back(name);
    if (value != nullptr) words.emplace_back(value);
  };
  const bool table = take_bits(&choice, 1) != 0;
  if (table) {
    add("--table");
    static const char *const separators[] = {nullptr,  ",",     ";",     "tab",
                                             "blanks", nullptr, nullptr, nullptr};
    if (const char *s = separators[take_bits(&choice, 3)]) add("--separator", s);
    static const char *const sides[] = {nullptr, "top", "bottom", nullptr};
    if (const char *s = sides[take_bits(&choice, 2)]) add("--side", s);
    static const char *const names[] = {nullptr, "X,Y", "Mid X,Mid Y", "PosX,PosY"};
    if (const char *s = names[take_bits(&choice, 2)]) add("--columns", s);
    static const char *const sizes[] = {nullptr, "Diameter", "Size", nullptr};
    if (const char *s = sizes[take_bits(&choice, 2)]) add("--sizes", s);
    if (take_bits(&choice, 1) != 0) add("--components");
    static const char *const copper[] = {nullptr, "2", "4", "1"};
    if (const char *s = copper[take_bits(&choice, 2)]) add("--copper-layers", s);
    static const char *const bottom_x[] = {nullptr, "as-is", "negated", nullptr};
    if (const char *s = bottom_x[take_bits(&choice, 2)]) add("--bottom-x", s);
    static const char *const rotation[] = {nullptr, "as-is", "180-plus", "180-minus"};
    if (const char *s = rotation[take_bits(&choice, 2)]) add("--bottom-rotation", s);
    static const char *const side_columns[] = {nullptr, "Layer", "test point orientation", "Side"};
    if (const char *s = side_columns[take_bits(&choice, 2)]) add("--side-column", s);
  } else {
    static const char *const columns[] = {nullptr, "2,1",   "1,2,3", "3,2",
                                          "2,3,1", nullptr, nullptr, nullptr};
    if (const char *s = columns[take_bits(&choice, 3)]) add("--columns", s);
    static const char *const sizes[] = {nullptr, "3", "4", nullptr};
    if (const char *s = sizes[take_bits(&choice, 2)]) add("--sizes", s);
    take_bits(&choice, 11);
  }
  static const char *const offsets[] = {nullptr, "1.5,-2", "-100,80", "0.00005,0.00015"};
  if (const char *s = offsets[take_bits(&choice, 2)]) add("--offset", s);
  static const char *const scales[] = {nullptr, "1.0002", "0.5,2", "0.999999999"};
  if (const char *s = scales[take_bits(&choice, 2)]) add("--scale", s);
  if (take_bits(&choice, 1) != 0) add("--x2");
  static const char *const units[] = {nullptr, "mm", "in", "mil"};
  if (const char *s = units[take_bits(&choice, 2)]) add("--units", s);
  static const char *const skips[] = {nullptr, "1", "3", nullptr};
  if (const char *s = skips[take_bits(&choice, 2)]) add("--skip", s);
  static const char *const comments[] = {nullptr, "#", "#;/", nullptr};
  if (const char *s = comments[take_bits(&choice, 2)]) add("--comments", s);
  if (take_bits(&choice, 1) != 0) add("--strict");
  if (take_bits(&choice, 1) != 0) add("--summary");
  return words;
}

struct Outcome {
  int status;
  bool file_made;
  std::string photoplot;
  std::string errors;
};

// How a run's conversion is called: with files, the one argument or three
// words; or from bytes to bytes.
// "-" for FROM and TO, the process's standard streams put on the files; or
// a TO that exists and holds no photoplot file.
enum class RunKind { argument, three_words, bytes, standard_streams, over_other_file };

// What over_other_file finds in TO before the run.
const char other_file_text[] = "1 2\n";

// Converts from "-" to "-", standard input reading `from` and standard
// output writing `to`, both put back after.
int convert_standard_streams(const Command &command, const std::string &from, const std::string &to,
                             std::FILE *errors) {
  std::fflush(stdout);
  const int saved_in = dup(STDIN_FILENO), saved_out = dup(STDOUT_FILENO);
  const int in = open(from.c_str(), O_RDONLY),
            out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  require(saved_in >= 0 && saved_out >= 0 && in >= 0 && out >= 0);
  require(dup2(in, STDIN_FILENO) >= 0 && dup2(out, STDOUT_FILENO) >= 0);
  close(in);
  close(out);
  const int status =
      convert_point_files(command.from, command.to, command.ap, command.settings, nullptr, errors);
  require(dup2(saved_in, STDIN_FILENO) >= 0 && dup2(saved_out, STDOUT_FILENO) >= 0);
  close(saved_in);
  close(saved_out);
  return status;
}

bool keep_bytes(void *context, const char *bytes, std::size_t count) {
  static_cast<std::string *>(context)->append(bytes, count);
  return true;
}

// Runs the command line `words` + FROM TO AP for the list `list`, with
// `workers` workers sharing chunks of `chunk_size` bytes, the conversion
// called as `kind` says. From bytes, the list is named by the files' path
// and the photoplot bytes are kept only when the run succeeds.
Outcome run(const std::vector<std::string> &words, const std::string &list,
            const std::string &aperture, unsigned workers, std::size_t chunk_size,
            RunKind kind = RunKind::argument) {
  const std::string from = folder() + "/points.txt", to = folder() + "/plot.gbr";
  if (kind != RunKind::bytes) {
    write_file(from, list);
    if (kind == RunKind::over_other_file)
      write_file(to, other_file_text);
    else
      unlink(to.c_str());
  }
  const std::string argument = "'" + from + "' '" + to + "' " + aperture;
  std::vector<const char *> argv = {"xy2gerber"};
  for (const std::string &word : words) argv.push_back(word.c_str());
  if (kind == RunKind::three_words) {
    argv.insert(argv.end(), {from.c_str(), to.c_str(), aperture.c_str()});
  } else if (kind == RunKind::standard_streams) {
    argv.insert(argv.end(), {"-", "-", aperture.c_str()});
  } else {
    argv.push_back(argument.c_str());
  }
  argv.push_back(nullptr);
  Outcome outcome{};
  char *error_text = nullptr;
  std::size_t error_size = 0;
  std::FILE *errors = open_memstream(&error_text, &error_size);
  require(errors != nullptr);
  Command command = parse_command_line(static_cast<int>(argv.size() - 1), argv.data(), errors);
  require(command.kind == CommandKind::convert || command.kind == CommandKind::usage_error);
  static ConversionWorkspace *const work = make_conversion_workspace();
  require(work != nullptr);
  command.settings.parallel = {workers, chunk_size, 1};
  if (command.kind == CommandKind::usage_error) {
    outcome.status = exit_usage;
  } else if (kind == RunKind::bytes) {
    const ListBytes bytes{.bytes = reinterpret_cast<const unsigned char *>(list.data()),
                          .size = list.size(),
                          .name = from.c_str(),
                          .photoplot_name = to.c_str()};
    outcome.status = convert_list_bytes(work, bytes, aperture.c_str(), command.settings,
                                        ByteSink{keep_bytes, &outcome.photoplot}, errors);
  } else if (kind == RunKind::standard_streams) {
    outcome.status = convert_standard_streams(command, from, to, errors);
  } else if (command.argument != nullptr) {
    outcome.status =
        convert_point_list_in(work, command.argument, command.settings, nullptr, errors);
  } else {
    outcome.status = convert_point_files(command.from, command.to, command.ap, command.settings,
                                         nullptr, errors);
  }
  std::fclose(errors);
  outcome.errors.assign(error_text, error_size);
  std::free(error_text);
  if (kind == RunKind::bytes) {
    outcome.file_made = outcome.status == exit_success;
    if (!outcome.file_made) outcome.photoplot.clear();
  } else {
    outcome.file_made = read_file(to, &outcome.photoplot);
  }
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

// X<x>Y<y> at the start of `line`; its length, or 0.
std::size_t take_point(const std::string &line) {
  std::size_t at = 1;
  if (line.compare(0, 1, "X") != 0 || !take_integer(line, &at) || line.compare(at, 1, "Y") != 0)
    return 0;
  ++at;
  return take_integer(line, &at) ? at : 0;
}

// A decimal as an aperture's diameter is written: digits with at most one
// point, not ending in it (AP is written as given, and 0 is a diameter the
// format allows).
bool is_diameter(const std::string &text) {
  std::size_t digits = 0, points = 0;
  for (const char c : text) {
    if (is_digit(c))
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  return digits > 0 && points <= 1 && text.back() != '.';
}

bool starts_with(const std::string &text, const char *prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The file as its form says, line by line; returns its number of flashes.
std::size_t check_photoplot(const std::string &file, bool current, bool components) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    require(end != std::string::npos);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  require(!lines.empty());
  std::size_t at = 0;
  if (current) {
    require(starts_with(lines[at++], "G04 #@! TF.GenerationSoftware,xy2gerber,"));
    require(starts_with(lines[at++], components ? "G04 #@! TF.FileFunction,Component,L"
                                                : "G04 #@! TF.FileFunction,Other,CENTER"));
    for (const char *head :
         {"G04 #@! TF.FilePolarity,Positive*", "%FSLAX46Y46*%", "%MOMM*%", "%LPD*%"})
      require(at < lines.size() && lines[at++] == head);
  } else {
    for (const char *head :
         {"G75* ", "%MOMM*%", "%OFA0B0*%", "%FSLAX44Y44*%", "%IPPOS*%", "%LPD*%", "%LNCENTER*%"})
      require(at < lines.size() && lines[at++] == head);
  }
  require(lines.back() == (current ? "M02*" : "%M02*%"));
  std::vector<bool> defined(100000, false);
  long selected = -1;
  bool object_open = false;  // component attributes given, not yet flashed
  std::size_t flashes = 0;
  for (; at + 1 < lines.size(); ++at) {
    const std::string &line = lines[at];
    if (starts_with(line, "%ADD")) {
      std::size_t i = 4;
      while (i < line.size() && is_digit(line[i])) ++i;
      require(i > 4 && i < 10 && line.compare(i, 2, "C,") == 0);
      const long number = std::atol(line.substr(4, i - 4).c_str());
      require(number >= 10 && !defined[static_cast<std::size_t>(number)]);
      require(line.size() > i + 4 && line.compare(line.size() - 2, 2, "*%") == 0);
      require(is_diameter(line.substr(i + 2, line.size() - i - 4)));
      defined[static_cast<std::size_t>(number)] = true;
    } else if (line[0] == 'D') {
      std::size_t i = 1;
      while (i < line.size() && is_digit(line[i])) ++i;
      require(i > 1 && i < 7 && i + 1 == line.size() && line[i] == '*');
      selected = std::atol(line.substr(1, i - 1).c_str());
      require(defined[static_cast<std::size_t>(selected)]);
    } else if (line[0] == 'X') {
      require(selected >= 0);
      const std::size_t point = take_point(line);
      require(point != 0);
      if (current) {
        require(line.compare(point, std::string::npos, "D03*") == 0);
      } else {
        const std::string position = line.substr(0, point);
        require(line == position + "D02*" + position + "D03*");
      }
      ++flashes;
      object_open = false;
    } else {
      // Attributes, in the current form only: no reserved byte in a value.
      require(current && starts_with(line, "G04 #@! T") && line.back() == '*');
      const std::string body = line.substr(9, line.size() - 10);
      for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        require(c != '*' && c != '%' && byte >= 0x20 && byte != 0x7F);
      }
      if (starts_with(body, "O.")) object_open = true;
      if (body == "D") require(!object_open);
    }
  }
  require(!object_open);
  return flashes;
}

void check(const Outcome &outcome, bool summary, bool json, bool current, bool components) {
  require(outcome.status == exit_success || outcome.status == exit_conversion_failed ||
          outcome.status == exit_usage);
  // --summary=json: one line, one JSON object, the warnings in it.
  if (json && outcome.status == exit_success) {
    require(outcome.errors.find('\n') == outcome.errors.size() - 1);
    require(outcome.errors.rfind("{\"list\":", 0) == 0 && json_check::is_json(outcome.errors));
    require(outcome.file_made);
    check_photoplot(outcome.photoplot, current, components);
    return;
  }
  std::size_t lines = 0, summaries = 0;
  for (std::size_t at = 0; at < outcome.errors.size();) {
    require(outcome.errors.compare(at, 11, "xy2gerber: ") == 0);
    const std::size_t end = outcome.errors.find('\n', at);
    require(end != std::string::npos);
    const bool warning = outcome.errors.compare(at, 20, "xy2gerber: warning: ") == 0;
    if (outcome.status == exit_success && !warning) ++summaries;
    ++lines;
    at = end + 1;
  }
  if (outcome.status != exit_success) {
    require(lines == 1 && outcome.errors.find("xy2gerber: warning: ") == std::string::npos);
    require(!outcome.file_made);
    return;
  }
  require(summaries == (summary ? 1u : 0u));
  require(outcome.file_made);
  check_photoplot(outcome.photoplot, current, components);
}

bool has(const std::vector<std::string> &words, const char *word) {
  for (const std::string &w : words)
    if (w == word) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint32_t choice =
      static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
      static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  static const char *const apertures[] = {"0.5", "1", ".25", "2.54", "0", "0,5", "x", "10.000"};
  const std::string aperture = apertures[data[4] % 8];
  const unsigned workers = 2 + (data[4] >> 3) % 3;
  const std::size_t chunk_size = (data[4] & 0x40) != 0 ? 31 : 4099;
  const std::string list(reinterpret_cast<const char *>(data) + 5, size - 5);
  // The summary as JSON for lists of odd length.
  std::vector<std::string> words = options_of(choice);
  const bool summary = has(words, "--summary");
  const bool json = summary && size % 2 == 1;
  if (json)
    std::replace(words.begin(), words.end(), std::string("--summary"),
                 std::string("--summary=json"));
  const bool components = has(words, "--components");
  const bool current = has(words, "--x2") || components;

  const Outcome alone = run(words, list, aperture, 1, chunk_size);
  check(alone, summary, json, current, components);

  const Outcome shared = run(words, list, aperture, workers, chunk_size);
  require(shared.status == alone.status && shared.errors == alone.errors &&
          shared.file_made == alone.file_made && shared.photoplot == alone.photoplot);

  // FROM TO AP as three words: the same run, but for how an AP the
  // argument's rules split ("0,5") is told.
  if ((data[4] & 0x80) != 0) {
    const Outcome words3 = run(words, list, aperture, 1, chunk_size, RunKind::three_words);
    require(words3.status == alone.status &&
            (alone.status == exit_usage ||
             (words3.errors == alone.errors && words3.photoplot == alone.photoplot)));
  }

  const Outcome bytes = run(words, list, aperture, workers, chunk_size, RunKind::bytes);
  std::string file_errors = alone.errors;
  const std::size_t outcome_at = file_errors.find("; no photoplot file was made\n");
  if (outcome_at != std::string::npos) file_errors.erase(outcome_at, 28);
  // The argument's fields are the program's: an AP the argument's rules
  // split ("0,5") is the same usage error in other words.
  require(bytes.status == alone.status &&
          (alone.status == exit_usage ||
           (bytes.errors == file_errors && bytes.photoplot == alone.photoplot)));

  // "-" for both: the status; after a run that succeeded, the bytes and the
  // warnings, which name the list "-" (in the JSON summary too).
  if (size % 3 == 0) {
    const Outcome streams = run(words, list, aperture, 1, chunk_size, RunKind::standard_streams);
    require(streams.status == alone.status);
    if (alone.status == exit_success) {
      std::string named = alone.errors;
      const std::string from = folder() + "/points.txt";
      for (std::size_t at = named.find(from); at != std::string::npos; at = named.find(from, at))
        named.replace(at, from.size(), "-");
      require(streams.photoplot == alone.photoplot && streams.errors == named);
    }
  }

  // A TO that is no photoplot file: kept, and the run refused in one line,
  // unless --force replaces it.
  if (size % 3 == 1) {
    const Outcome kept = run(words, list, aperture, 1, chunk_size, RunKind::over_other_file);
    require(kept.photoplot == other_file_text);
    require(kept.status == (alone.status == exit_success ? exit_conversion_failed : alone.status));
    require(std::count(kept.errors.begin(), kept.errors.end(), '\n') == 1);
    std::vector<std::string> forced_words = words;
    forced_words.push_back("--force");
    const Outcome forced =
        run(forced_words, list, aperture, 1, chunk_size, RunKind::over_other_file);
    require(forced.status == alone.status);
    if (alone.status == exit_success) {
      require(forced.errors == alone.errors && forced.photoplot == alone.photoplot);
    } else
      require(forced.photoplot == other_file_text);
  }

  if (alone.errors.find(", not a list of points: ") != std::string::npos) return 0;
  if (list.compare(0, 2, "\xFF\xFE") == 0 || list.compare(0, 2, "\xFE\xFF") == 0) return 0;
  std::string with_cr_lf;
  for (const char c : list) {
    if (c == '\n') with_cr_lf += '\r';
    with_cr_lf += c;
  }
  const Outcome cr_lf = run(words, with_cr_lf, aperture, 1, chunk_size);
  // A CR put in among NULs can make bytes that look like UTF-16 without a
  // byte-order mark look otherwise, and the other way round.
  if (cr_lf.errors.find(", not a list of points: ") != std::string::npos) return 0;
  require(cr_lf.status == alone.status && cr_lf.photoplot == alone.photoplot &&
          cr_lf.errors == alone.errors);
  return 0;
}
