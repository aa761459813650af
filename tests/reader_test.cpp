// Reads the photoplot files the program writes back with independent, real
// Gerber readers: gerbv (through its RS-274X export, which is always in
// inches with six decimals) and the npm package gerber-parser, and for files
// in the current form (--x2) also the stricter npm package
// @tracespace/parser. Each reader must see every point flashed once, in
// order, at the right place, with a round aperture of the given diameter
// (one for the file, or one a point with --sizes), nothing else drawn, and no message beyond the
// ones it gives for every default file of ours; a file in the current form draws no message at all
// and ends with exactly one end of file.
//
// Outside CI a missing reader skips its tests with a message; in CI (CI set)
// a missing reader is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::string program = XY2GERBER_EXE;
const std::string readers_folder = XY2GERBER_READERS;  // tests/readers in the source tree

// The messages each reader gives for every file of ours, because the file
// format keeps older forms than current Gerber readers expect: "%M02*%" for
// the end of file instead of "M02*", and the %OF, %IP and %LN blocks.
const char *const gerbv_known_messages[] = {
    "Unknown RS-274X extension found %M0% at line",
    "Missing Gerber EOF code",
};
const char *const gerber_parser_known_warnings[] = {
    "block \"%OFA0B0\" was not recognized and was ignored",
    "block \"%IPPOS\" was not recognized and was ignored",
    "block \"%LNCENTER\" was not recognized and was ignored",
    "block \"%M02\" was not recognized and was ignored",
};
// gerbv 2.9.6 itself aborts (a double free, exit 134) after exporting a file
// without flashes; the export it wrote is complete. Accepted only then.
const char *const gerbv_abort_without_flashes = "double free detected";
constexpr int gerbv_abort_status = 134;

// gerber-parser cuts a coordinate of 9 or more digits to its first digits
// (X100000000 reads as 1000 mm): such points are counted but their place is
// not compared with it.
constexpr std::int64_t gerber_parser_digit_limit = 100000000;

constexpr double millimetres_per_inch = 25.4;
// gerbv exports positions with 6 decimals of an inch and diameters with 4;
// a plot unit is 0.0001 mm, so an error of one unit is still caught.
constexpr double gerbv_position_tolerance_mm = 0.5e-6 * millimetres_per_inch + 1e-9;
constexpr double gerbv_diameter_tolerance_mm = 0.5e-4 * millimetres_per_inch + 1e-9;
// gerber-parser gives doubles computed from the digits.
constexpr double gerber_parser_tolerance_mm = 1e-9;

struct PlotPoint {
  std::int64_t x;  // the file's coordinate units: 0.0001 mm, or 0.000001 mm with --x2
  std::int64_t y;
};

// The form of file a test reads back.
enum class Form { legacy, current };

struct Flash {
  double x_mm;
  double y_mm;
  double diameter_mm = -1;  // of the aperture selected; -1 when none is
};

// The apertures a reader saw defined, by number, and the one selected.
struct ApertureState {
  std::map<int, double> diameters_mm;
  int selected = 0;
  double selected_mm() const {
    const auto found = diameters_mm.find(selected);
    return found == diameters_mm.end() ? -1 : found->second;
  }
};

// What a reader saw in one file; `faults` lists everything it saw beyond
// the flashes of one round aperture and its known messages.
struct ReaderView {
  std::vector<Flash> flashes;
  std::vector<double> aperture_diameters_mm;
  std::vector<std::string> faults;
};

bool running_in_ci() {
  const char *ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::string(ci) != "false" && std::string(ci) != "0";
}

std::string find_on_path(const std::string &name) {
#ifndef _WIN32
  const char *path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
#endif
  (void)name;
  return "";
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The units of a decimal text with at most `decimals_kept` decimals,
// exactly: "-12.5" gives -125000 with 4.
std::int64_t units_of(const std::string &text, int decimals_kept) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  std::int64_t units = 0;
  int decimals = -1;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      decimals = 0;
      continue;
    }
    units = units * 10 + (text[i] - '0');
    if (decimals >= 0) ++decimals;
  }
  for (int d = decimals < 0 ? 0 : decimals; d < decimals_kept; ++d) units *= 10;
  return negative ? -units : units;
}

std::int64_t plot_units_of(const std::string &text) { return units_of(text, 4); }

// ---------------------------------------------------------------- gerbv

bool is_gerbv_known_message(const std::string &line, bool without_flashes, Form form) {
  if (form == Form::legacy)
    for (const char *known : gerbv_known_messages)
      if (contains(line, known)) return true;
  return without_flashes && contains(line, gerbv_abort_without_flashes);
}

// Reads one coordinate "X-106299" of gerbv's export: format 3.6 in inches
// with leading zeros omitted, so the digits are millionths of an inch.
double read_export_coordinate(const std::string &line, std::size_t *at) {
  std::size_t end = *at;
  if (end < line.size() && (line[end] == '-' || line[end] == '+')) ++end;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  const double millionths = std::strtod(line.substr(*at, end - *at).c_str(), nullptr);
  *at = end;
  return millionths * 1e-6 * millimetres_per_inch;
}

// gerbv's RS-274X export of what it read: one aperture definition, the
// aperture selection, then one "G01X..Y..D03*" a flash.
void read_gerbv_export(const std::string &text, ReaderView *view) {
  double x = 0, y = 0;
  ApertureState apertures;
  for (const std::string &line : split_lines(text)) {
    if (line.empty() || line.rfind("G04 ", 0) == 0) continue;
    if (line == "%MOIN*%" || line == "%FSLAX36Y36*%" || line == "%IPPOS*%" || line == "M02*")
      continue;
    if (line.rfind("G54D", 0) == 0) {
      apertures.selected = std::atoi(line.c_str() + 4);
      continue;
    }
    if (line.rfind("%ADD", 0) == 0 && contains(line, "C,")) {
      const double diameter =
          std::strtod(line.c_str() + line.find("C,") + 2, nullptr) * millimetres_per_inch;
      apertures.diameters_mm[std::atoi(line.c_str() + 4)] = diameter;
      view->aperture_diameters_mm.push_back(diameter);
      continue;
    }
    std::size_t at = line.rfind("G01", 0) == 0 ? 3 : 0;
    bool coordinates = false;
    if (at < line.size() && line[at] == 'X') {
      ++at;
      x = read_export_coordinate(line, &at);
      coordinates = true;
    }
    if (at < line.size() && line[at] == 'Y') {
      ++at;
      y = read_export_coordinate(line, &at);
      coordinates = true;
    }
    const std::string operation = line.substr(at);
    if (coordinates && operation == "D03*")
      view->flashes.push_back({x, y, apertures.selected_mm()});
    else if (!(coordinates && operation == "D02*"))
      view->faults.push_back("gerbv exported: " + line);
  }
}

ReaderView read_with_gerbv(const std::string &gerbv, const std::string &photoplot,
                           bool without_flashes, Form form) {
  ReaderView view;
  const std::string exported = photoplot + ".gerbv.gbr";
  const ProgramRun run = run_program(gerbv, {"-x", "rs274x", "-o", exported, photoplot});
  const bool aborted_as_known = without_flashes && run.exit_status == gerbv_abort_status;
  if (run.exit_status != 0 && !aborted_as_known)
    view.faults.push_back("gerbv ended with status " + std::to_string(run.exit_status));
  for (const std::string &line : split_lines(run.out + run.errors))
    if (!line.empty() && !is_gerbv_known_message(line, without_flashes, form))
      view.faults.push_back("gerbv said: " + line);
  const std::string text = read_file(exported);
  if (text.size() < 6 || text.compare(text.size() - 6, 6, "\nM02*\n") != 0)
    view.faults.push_back("gerbv's export is incomplete");
  read_gerbv_export(text, &view);
  return view;
}

// -------------------------------------------------------- gerber-parser

bool is_gerber_parser_known_warning(const std::string &message, Form form) {
  if (form == Form::current) return false;
  for (const char *known : gerber_parser_known_warnings)
    if (message == known) return true;
  return false;
}

// Reads the event lines of read_with_gerber_parser.js. Every file of ours
// sets these properties, in this order, before its first flash. A default
// file moves to every point before its flash and never ends as the reader
// expects; a file in the current form flashes alone and ends once.
void read_gerber_parser_events(const std::string &text, ReaderView *view, Form form) {
  const std::vector<std::string> expected_settings =
      form == Form::legacy
          ? std::vector<std::string>{"set arc m", "set units mm", "set nota A", "level polarity D"}
          : std::vector<std::string>{"set nota A", "set units mm", "level polarity D"};
  ApertureState apertures;
  std::vector<std::string> settings;
  int ends = 0;
  bool moved = false;
  Flash move{0, 0};
  for (const std::string &line : split_lines(text)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "warning") {
      std::string number, message;
      words >> number;
      std::getline(words >> std::ws, message);
      if (!is_gerber_parser_known_warning(message, form))
        view->faults.push_back("gerber-parser warned: " + line);
    } else if (kind == "tool") {
      std::string code, shape, parameters;
      words >> code >> shape >> parameters;
      if (shape != "circle" || contains(parameters, ","))
        view->faults.push_back("gerber-parser saw aperture: " + line);
      const double diameter = std::strtod(parameters.c_str(), nullptr);
      apertures.diameters_mm[std::atoi(code.c_str())] = diameter;
      view->aperture_diameters_mm.push_back(diameter);
    } else if (line.rfind("set tool ", 0) == 0) {
      apertures.selected = std::atoi(line.c_str() + 9);
    } else if (kind == "set" || kind == "level") {
      // The arc-reading tolerance it derives from the format is not ours.
      if (line.rfind("set epsilon ", 0) != 0) settings.push_back(line);
    } else if (kind == "op") {
      std::string operation;
      Flash at{0, 0, apertures.selected_mm()};
      words >> operation >> at.x_mm >> at.y_mm;
      if (operation == "move" && form == Form::legacy) {
        move = at;
        moved = true;
      } else if (operation == "flash" && form == Form::current) {
        view->flashes.push_back(at);
      } else if (operation == "flash" && moved && move.x_mm == at.x_mm && move.y_mm == at.y_mm) {
        view->flashes.push_back(at);
        moved = false;
      } else {
        view->faults.push_back("gerber-parser saw: " + line);
      }
    } else if (kind == "done" && form == Form::current) {
      ++ends;
    } else if (!line.empty()) {
      view->faults.push_back("gerber-parser saw: " + line);
    }
  }
  if (moved) view->faults.push_back("gerber-parser saw a move without its flash");
  if (form == Form::current && ends != 1)
    view->faults.push_back("gerber-parser saw " + std::to_string(ends) + " ends of file");
  if (settings != expected_settings) {
    std::string seen;
    for (const std::string &setting : settings) seen += setting + "; ";
    view->faults.push_back("gerber-parser's settings were: " + seen);
  }
}

ReaderView read_with_gerber_parser(const std::string &node, const std::string &photoplot,
                                   Form form) {
  ReaderView view;
  const ProgramRun run =
      run_program(node, {readers_folder + "/read_with_gerber_parser.js", photoplot});
  if (run.exit_status != 0)
    view.faults.push_back("gerber-parser's run ended with status " +
                          std::to_string(run.exit_status) + ": " + run.errors);
  else if (!run.errors.empty())
    view.faults.push_back("gerber-parser's run said: " + run.errors);
  read_gerber_parser_events(run.out, &view, form);
  return view;
}

// ------------------------------------------------------------ tracespace

// Reads the node lines of read_with_tracespace.js for a file in the current
// form: its header nodes, then one flash a point (its digits are the
// nanometres written), then exactly one end of file; nothing unimplemented.
// A component layer (`attribute_comments`) has attribute comments
// anywhere; they are passed over.
ReaderView read_with_tracespace(const std::string &node, const std::string &photoplot,
                                bool attribute_comments = false) {
  ReaderView view;
  const ProgramRun run =
      run_program(node, {readers_folder + "/read_with_tracespace.js", photoplot});
  if (run.exit_status != 0 || !run.errors.empty())
    view.faults.push_back("@tracespace/parser's run ended with status " +
                          std::to_string(run.exit_status) + ": " + run.errors);
  const std::vector<std::string> expected_head =
      attribute_comments
          ? std::vector<std::string>{"format 4 6 leading absolute", "units mm", "loadPolarity"}
          : std::vector<std::string>{"comment",  "comment",
                                     "comment",  "format 4 6 leading absolute",
                                     "units mm", "loadPolarity"};
  std::vector<std::string> head;
  int ends = 0;
  ApertureState apertures;
  for (const std::string &line : split_lines(run.out)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "comment" && attribute_comments) continue;
    if (kind == "flash") {
      std::string x, y;
      words >> x >> y;
      view.flashes.push_back({static_cast<double>(std::stoll(x)) / 1e6,
                              static_cast<double>(std::stoll(y)) / 1e6, apertures.selected_mm()});
    } else if (kind == "tool") {
      std::string code, shape;
      double diameter = 0;
      words >> code >> shape >> diameter;
      if (shape != "circle") view.faults.push_back("@tracespace/parser saw aperture: " + line);
      apertures.diameters_mm[std::atoi(code.c_str())] = diameter;
      view.aperture_diameters_mm.push_back(diameter);
    } else if (kind == "done") {
      ++ends;
    } else if (kind == "toolChange") {
      std::string code;
      words >> code;
      apertures.selected = std::atoi(code.c_str());
    } else if (view.flashes.empty() && view.aperture_diameters_mm.empty()) {
      head.push_back(line);
    } else if (!line.empty()) {
      view.faults.push_back("@tracespace/parser saw: " + line);
    }
  }
  if (head != expected_head) {
    std::string seen;
    for (const std::string &line : head) seen += line + "; ";
    view.faults.push_back("@tracespace/parser's head was: " + seen);
  }
  if (ends != 1) view.faults.push_back("@tracespace/parser saw " + std::to_string(ends) + " ends");
  return view;
}

// -------------------------------------------------------------- checks

// Every expected point flashed once, in order, within `tolerance_mm`; with
// `digit_limit`, points with a coordinate of that many units or more are
// counted but not placed.
//
// Every flash is made with an aperture of its point's diameter: `sizes_mm`
// gives one a point, or is empty for the one aperture of `aperture_mm`.
// As many apertures must be defined as there are distinct diameters.
void expect_points(const ReaderView &view, const std::vector<PlotPoint> &points, Form form,
                   double aperture_mm, double diameter_tolerance_mm, double tolerance_mm,
                   std::int64_t digit_limit = INT64_MAX, const std::vector<double> &sizes_mm = {}) {
  const double units_per_mm = form == Form::current ? 1e6 : 1e4;
  for (const std::string &fault : view.faults) ADD_FAILURE() << fault;
  std::vector<double> distinct = sizes_mm.empty() ? std::vector<double>{aperture_mm} : sizes_mm;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<double> defined = view.aperture_diameters_mm;
  std::sort(defined.begin(), defined.end());
  ASSERT_EQ(defined.size(), distinct.size()) << "one aperture a diameter must be defined";
  for (std::size_t i = 0; i < defined.size(); ++i)
    EXPECT_NEAR(defined[i], distinct[i], diameter_tolerance_mm);
  ASSERT_EQ(view.flashes.size(), points.size()) << "every point flashed exactly once";
  int wrong_apertures = 0;
  for (std::size_t i = 0; i < points.size() && wrong_apertures < 10; ++i) {
    const double expected = sizes_mm.empty() ? aperture_mm : sizes_mm[i];
    if (std::fabs(view.flashes[i].diameter_mm - expected) > diameter_tolerance_mm) {
      ++wrong_apertures;
      ADD_FAILURE() << "point " << i + 1 << " flashed with diameter " << view.flashes[i].diameter_mm
                    << " mm, not " << expected;
    }
  }
  int misplaced = 0;
  for (std::size_t i = 0; i < points.size() && misplaced < 10; ++i) {
    const PlotPoint &p = points[i];
    if (std::llabs(p.x) >= digit_limit || std::llabs(p.y) >= digit_limit) continue;
    const double x_mm = static_cast<double>(p.x) / units_per_mm;
    const double y_mm = static_cast<double>(p.y) / units_per_mm;
    if (std::fabs(view.flashes[i].x_mm - x_mm) > tolerance_mm ||
        std::fabs(view.flashes[i].y_mm - y_mm) > tolerance_mm) {
      ++misplaced;
      ADD_FAILURE() << "point " << i + 1 << " (" << x_mm << ", " << y_mm << ") mm read at ("
                    << view.flashes[i].x_mm << ", " << view.flashes[i].y_mm << ")";
    }
  }
}

struct Readers {
  std::string gerbv;
  std::string node;
};

// Finds both readers; outside CI, the second result names the missing ones and
// what installs them.
Readers find_readers(std::string *missing) {
  Readers readers{find_on_path("gerbv"), find_on_path("node")};
  missing->clear();
  if (readers.gerbv.empty()) *missing += " gerbv";
  if (readers.node.empty()) *missing += " node";
  if (!file_exists(readers_folder + "/node_modules/gerber-parser/package.json"))
    *missing += " gerber-parser";
  if (!file_exists(readers_folder + "/node_modules/@tracespace/parser/package.json"))
    *missing += " @tracespace/parser";
  if (!missing->empty())
    *missing += "; install them with: tools/setup-debian readers && (cd tests/readers && npm ci)";
  return readers;
}

#define REQUIRE_READERS(readers)                                                       \
  std::string missing_readers;                                                         \
  const Readers readers = find_readers(&missing_readers);                              \
  if (!missing_readers.empty()) {                                                      \
    if (running_in_ci()) FAIL() << "Gerber readers missing in CI:" << missing_readers; \
    GTEST_SKIP() << "Gerber readers not installed:" << missing_readers;                \
  }

// Converts `list` with aperture `aperture` (with --x2 for the current form,
// and `options` before the argument) and checks what every reader sees;
// `sizes_mm` gives each point's diameter where the options ask for one.
void convert_and_read_back(const std::string &name, const std::string &list,
                           const std::vector<PlotPoint> &points, const std::string &aperture,
                           Form form = Form::legacy, const std::vector<std::string> &options = {},
                           const std::vector<double> &sizes_mm = {}) {
  REQUIRE_READERS(readers);
  const std::string folder = make_scratch_folder("readers-" + name);
  const std::string from = folder + "/points.txt", to = folder + "/plot.gbr";
  write_file(from, list);
  std::vector<std::string> arguments = {"'" + from + "' '" + to + "' " + aperture};
  arguments.insert(arguments.begin(), options.begin(), options.end());
  if (form == Form::current) arguments.insert(arguments.begin(), "--x2");
  const ProgramRun run = run_program(program, arguments);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const double aperture_mm = std::strtod(aperture.c_str(), nullptr);
  {
    SCOPED_TRACE("gerbv");
    expect_points(read_with_gerbv(readers.gerbv, to, points.empty(), form), points, form,
                  aperture_mm, gerbv_diameter_tolerance_mm, gerbv_position_tolerance_mm, INT64_MAX,
                  sizes_mm);
  }
  {
    SCOPED_TRACE("gerber-parser");
    // In the current form no coordinate is longer than its format says.
    expect_points(read_with_gerber_parser(readers.node, to, form), points, form, aperture_mm,
                  gerber_parser_tolerance_mm, gerber_parser_tolerance_mm,
                  form == Form::legacy ? gerber_parser_digit_limit : INT64_MAX, sizes_mm);
  }
  if (form == Form::current) {
    SCOPED_TRACE("@tracespace/parser");
    const bool component_layer =
        std::find(options.begin(), options.end(), "--components") != options.end();
    expect_points(read_with_tracespace(readers.node, to, component_layer), points, form,
                  aperture_mm, 1e-12, 1e-12, INT64_MAX, sizes_mm);
  }
}

// The points of the shipped sample, in the units of the given form.
std::vector<PlotPoint> sample_points(const std::string &list, Form form) {
  std::vector<PlotPoint> points;
  const int decimals = form == Form::current ? 6 : 4;
  for (const std::string &line : split_lines(list)) {
    std::istringstream fields(line);
    std::string x, y;
    if (fields >> x >> y) points.push_back({units_of(x, decimals), units_of(y, decimals)});
  }
  return points;
}

TEST(GerberReaders, SeeTheShippedSample) {
  const std::string list = read_file(std::string(XY2GERBER_EXAMPLES) + "/board.xy");
  const std::vector<PlotPoint> points = sample_points(list, Form::legacy);
  ASSERT_GT(points.size(), 10u);
  convert_and_read_back("sample", list, points, "0.6");
}

TEST(GerberReaders, SeeTheShippedSampleInTheCurrentForm) {
  const std::string list = read_file(std::string(XY2GERBER_EXAMPLES) + "/board.xy");
  const std::vector<PlotPoint> points = sample_points(list, Form::current);
  ASSERT_GT(points.size(), 10u);
  convert_and_read_back("sample-x2", list, points, "0.6", Form::current);
}

// Some thousands of points: both signs, 0 to 4 decimals, magnitudes from 0
// to the largest the plot units hold, separators and line ends mixed.
TEST(GerberReaders, SeeThousandsOfGeneratedPoints) {
  std::mt19937 random(20240612);
  auto pick = [&](std::uint32_t count) { return static_cast<std::uint32_t>(random() % count); };
  const std::uint32_t magnitude_limits[] = {10, 1000, 10000, 10000, 214748};
  const char *const separators[] = {" ", "\t", ",", "; "};
  auto coordinate = [&](std::int64_t *units) {
    std::string text;
    if (pick(2) != 0) text += '-';
    text += std::to_string(pick(magnitude_limits[pick(5)]));
    const std::uint32_t decimals = pick(5);
    if (decimals > 0) text += '.';
    for (std::uint32_t d = 0; d < decimals; ++d) text += static_cast<char>('0' + pick(10));
    *units = plot_units_of(text);
    return text;
  };
  std::string list;
  std::vector<PlotPoint> points;
  for (int i = 0; i < 4000; ++i) {
    PlotPoint point{0, 0};
    list += coordinate(&point.x);
    list += separators[pick(4)];
    list += coordinate(&point.y);
    if (pick(3) == 0) list += std::string(separators[pick(4)]) + "90";
    list += pick(2) != 0 ? "\r\n" : "\n";
    points.push_back(point);
  }
  convert_and_read_back("generated", list, points, "0.25");
}

TEST(GerberReaders, SeeAnEmptyList) { convert_and_read_back("empty", "", {}, "0.5"); }

// The current form: 0 to 6 decimals, magnitudes up to the ends of its
// range (2147.483647 mm), and coordinates of every length the format takes.
TEST(GerberReaders, SeeThousandsOfPointsInTheCurrentForm) {
  std::mt19937 random(20261212);
  auto pick = [&](std::uint32_t count) { return static_cast<std::uint32_t>(random() % count); };
  const std::uint32_t magnitude_limits[] = {1, 10, 100, 1000, 2147};
  auto coordinate = [&](std::int64_t *units) {
    std::string text;
    if (pick(2) != 0) text += '-';
    text += std::to_string(pick(magnitude_limits[pick(5)]));
    const std::uint32_t decimals = pick(7);
    if (decimals > 0) text += '.';
    for (std::uint32_t d = 0; d < decimals; ++d) text += static_cast<char>('0' + pick(10));
    *units = units_of(text, 6);
    return text;
  };
  std::string list = "2147.483647 -2147.483648\n";
  std::vector<PlotPoint> points = {{2147483647, -2147483648}};
  for (int i = 0; i < 3000; ++i) {
    PlotPoint point{0, 0};
    list += coordinate(&point.x) + (pick(2) != 0 ? "," : " ") + coordinate(&point.y) + "\r\n";
    points.push_back(point);
  }
  convert_and_read_back("generated-x2", list, points, "0.3", Form::current);
}

TEST(GerberReaders, SeeAnEmptyListInTheCurrentForm) {
  convert_and_read_back("empty-x2", "", {}, "0.5", Form::current);
}

// A diameter for each point (--sizes): every aperture defined just before
// its first flash, each flash made with its point's diameter, in millimetres
// and mils, empty cells taking AP, diameters met again after others.
TEST(GerberReaders, SeeADiameterForEachPoint) {
  const std::string list = "1 2 0.5\n3 4 0.8\n5 6 0.5\n7 8\n9 10 20mil\n-1.5 2.25 0.8\n";
  const std::vector<double> sizes = {0.5, 0.8, 0.5, 0.3, 0.508, 0.8};
  for (const Form form : {Form::legacy, Form::current}) {
    const int decimals = form == Form::current ? 6 : 4;
    const std::vector<PlotPoint> points = {
        {units_of("1", decimals), units_of("2", decimals)},
        {units_of("3", decimals), units_of("4", decimals)},
        {units_of("5", decimals), units_of("6", decimals)},
        {units_of("7", decimals), units_of("8", decimals)},
        {units_of("9", decimals), units_of("10", decimals)},
        {units_of("-1.5", decimals), units_of("2.25", decimals)}};
    SCOPED_TRACE(form == Form::current ? "current form" : "default form");
    convert_and_read_back(form == Form::current ? "sizes-x2" : "sizes", list, points, "0.3", form,
                          {"--sizes", "3"}, sizes);
  }
}

// Component layers (--components) of both sides from three exporters'
// placement files: every part flashed once at its place with the 0.3 mm
// component aperture, and not a word from any reader about the attribute
// comments. (A component layer's aperture is always 0.3 mm; the argument's
// AP is not used.)
TEST(GerberReaders, SeeComponentLayersOfBothSides) {
  const std::string examples = XY2GERBER_EXAMPLES;
  const struct {
    const char *name;
    const char *list;
    std::vector<std::string> options;
    std::vector<PlotPoint> points;  // nanometres
  } cases[] = {
      {"components-kicad-top",
       "placement-kicad.csv",
       {"--table", "--components", "--side", "top"},
       {{104140000, -73660000}, {101600000, -80010000}}},
      {"components-altium-bottom",
       "pick-place-altium.txt",
       {"--table", "--components", "--side", "bottom", "--copper-layers", "4", "--bottom-rotation",
        "180-minus"},
       {{30480000, 15240000}, {-6350000, 3187700}}},
      {"components-jlc-bottom-negated",
       "cpl-jlc.csv",
       {"--table", "--components", "--side", "bottom", "--copper-layers", "2", "--bottom-x",
        "negated"},
       {{-30480000, 15240000}, {-44450000, 8890000}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    convert_and_read_back(c.name, read_file(examples + "/" + c.list), c.points, "0.3",
                          Form::current, c.options);
  }
}

}  // namespace
