// Runs the built program on hostile input and in hostile places: enormous
// lines, 100 MB of random bytes, numbers of a million digits or with
// exponents beyond any integer type, and outputs that cannot be written.
// Every run must end with exit status 0 or 1, one clear message when it
// fails, a photoplot file of well-formed lines, and no existing file lost.
// The peak memory of the big runs is printed (it is measured by hand, not
// asserted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string program = XY2GERBER_EXE;
const std::string header_lines =
    "G75* \r\n%MOMM*%\r\n%OFA0B0*%\r\n%FSLAX44Y44*%\r\n%IPPOS*%\r\n%LPD*%\r\n%LNCENTER*%\r\n";

std::string quoted(const std::string &path) { return "'" + path + "'"; }

ProgramRun convert(const std::string &from, const std::string &to, const std::string &ap = "0.5") {
  return run_program(program, {quoted(from) + " " + quoted(to) + " " + ap});
}

// The same, measuring the program's peak resident memory with GNU time
// where it is installed and the program runs natively, and printing it.
// (The rusage of a child spawned straight from this test would carry the
// test's own peak.)
ProgramRun convert_measured(const char *what, const std::string &from, const std::string &to) {
#ifndef XY2GERBER_MEASURE_MEMORY
  (void)what;
  return convert(from, to);
#else
  const std::string time_program = "/usr/bin/time";
  if (!file_exists(time_program)) return convert(from, to);
  const std::string report = from + ".memory";
  const ProgramRun run = run_program(
      time_program, {"-f", "%M", "-o", report, program, quoted(from) + " " + quoted(to) + " 0.5"});
  std::string last_line;
  std::istringstream lines(read_file(report));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last_line = line;
  std::cout << "peak memory of the program, " << what << ": " << last_line << " KiB\n";
  ::testing::Test::RecordProperty(std::string("peak_memory_kib ") + what, last_line);
  return run;
#endif
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// X<x>Y<y>D02*X<x>Y<y>D03*, both halves the same, numbers in the signed
// 32-bit range written without leading zeros.
bool is_flash_line(const std::string &line) {
  const std::size_t half = line.find("D02*");
  if (half == std::string::npos) return false;
  const std::string position = line.substr(0, half);
  if (line != position + "D02*" + position + "D03*") return false;
  std::size_t at = 0;
  for (const char axis : {'X', 'Y'}) {
    if (at >= position.size() || position[at] != axis) return false;
    const std::size_t number_start = ++at;
    if (at < position.size() && position[at] == '-') ++at;
    const std::size_t digits_start = at;
    while (at < position.size() && is_digit(position[at])) ++at;
    const std::size_t digits = at - digits_start;
    if (digits == 0 || digits > 10 || (digits > 1 && position[digits_start] == '0')) return false;
    const long long value = std::stoll(position.substr(number_start, at - number_start));
    if (value < INT32_MIN || value > INT32_MAX) return false;
  }
  return at == position.size();
}

// The photoplot file is the header, the aperture, flash lines only, and the
// end line exactly when the run succeeded. Returns the flash lines.
std::vector<std::string> photoplot_flashes(const std::string &file, const std::string &ap,
                                           bool complete) {
  std::vector<std::string> flashes;
  const std::string head = header_lines + "%ADD10C," + ap + "*%\r\nD10*\r\n";
  EXPECT_EQ(file.compare(0, head.size(), head), 0) << "the header is wrong";
  std::size_t at = head.size();
  bool ended = false;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at byte " << at;
      break;
    }
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    if (line == "%M02*%" && at == file.size()) {
      ended = true;
      break;
    }
    if (!is_flash_line(line)) {
      ADD_FAILURE() << "not a flash line: " << line.substr(0, 80);
      break;
    }
    flashes.push_back(line);
  }
  EXPECT_EQ(ended, complete) << (complete ? "the end line is missing"
                                          : "an end line after a failure");
  return flashes;
}

void expect_one_message(const ProgramRun &run, const std::string &needle) {
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.errors.rfind("xy2gerber: ", 0), 0u) << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
  EXPECT_NE(run.errors.find(needle), std::string::npos) << run.errors;
}

// Writes `size` bytes from `next_byte` to `path` in blocks.
template <typename NextByte>
void write_generated(const std::string &path, std::size_t size, NextByte next_byte) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  std::string block(1 << 20, '\0');
  for (std::size_t written = 0; written < size; written += block.size()) {
    for (char &c : block) c = next_byte();
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

constexpr std::size_t ten_megabytes = 10u << 20;
constexpr std::size_t hundred_megabytes = 100u << 20;

TEST(HostileInput, TenMegabyteLines) {
  const std::string folder = make_scratch_folder("ten-megabyte-lines");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  struct Case {
    const char *name;
    std::string list;
    int status;
    std::vector<std::string> flashes;
    const char *message;
  };
  const std::vector<Case> cases = {
      {"digits",
       std::string(ten_megabytes, '7') + "\n1 2\n",
       1,
       {},
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and "
       "the cut falls inside or before the X field"},
      {"point then junk",
       "1.5 2.5 " + std::string(ten_megabytes, 'x') + "\r\n3 4\r\n",
       0,
       {"X15000Y25000D02*X15000Y25000D03*", "X30000Y40000D02*X30000Y40000D03*"},
       ""},
      {"spaces without a line feed", std::string(ten_megabytes, ' '), 0, {"X0Y0D02*X0Y0D03*"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(from, c.list);
    fs::remove(to);
    const ProgramRun run = convert_measured(c.name, from, to);
    EXPECT_EQ(run.exit_status, c.status) << run.errors;
    if (c.status == 0) {
      EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
      EXPECT_EQ(photoplot_flashes(read_file(to), "0.5", true), c.flashes);
    } else {
      expect_one_message(run, c.message);
      EXPECT_FALSE(file_exists(to));  // a failed run makes no file
    }
  }
  fs::remove_all(folder);
}

// 100 MB of random bytes, as they come: the run ends at whatever ends the
// list (an empty line, a NUL, a Ctrl-Z) or at a coordinate out of range.
TEST(HostileInput, HundredMegabytesOfRandomBytes) {
  const std::string folder = make_scratch_folder("random-bytes");
  const std::string from = folder + "/p.bin", to = folder + "/o.gbr";
  std::mt19937 random(4242);
  write_generated(from, hundred_megabytes, [&] { return static_cast<char>(random() & 0xFF); });
  const ProgramRun run = convert_measured("random bytes", from, to);
  ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 1) << run.exit_status << run.errors;
  if (run.exit_status == 1) {
    expect_one_message(run, "point list \"" + from + "\", line ");
    EXPECT_FALSE(file_exists(to));
  } else {
    photoplot_flashes(read_file(to), "0.5", true);
  }
  fs::remove_all(folder);
}

// 100 MB of random bytes that never end the list and hold no digit, so every
// line is read and every field reads as 0: one X0Y0 flash a line. The first
// line end is an LF (a lone CR first would make the list an old Mac one).
TEST(HostileInput, HundredMegabytesOfRandomLinesAreReadToTheEnd) {
  const std::string folder = make_scratch_folder("random-lines");
  const std::string from = folder + "/p.bin", to = folder + "/o.gbr";
  std::mt19937 random(4243);
  std::size_t lines = 0;
  bool line_has_text = false;
  write_generated(from, hundred_megabytes, [&] {
    char c = static_cast<char>(random() & 0xFF);
    if (c == '\0' || c == '\x1a' || is_digit(c) || (c == '\r' && lines == 0)) c = 'x';
    if (c == '\n' && !line_has_text) c = 'x';
    if (c == '\n') {
      ++lines;
      line_has_text = false;
    } else if (c != '\r') {
      line_has_text = true;
    }
    return c;
  });
  if (line_has_text) ++lines;
  const ProgramRun run = convert_measured("random lines", from, to);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
  const std::vector<std::string> flashes = photoplot_flashes(read_file(to), "0.5", true);
  EXPECT_EQ(flashes.size(), lines);
  EXPECT_EQ(std::count(flashes.begin(), flashes.end(), "X0Y0D02*X0Y0D03*"),
            static_cast<std::ptrdiff_t>(flashes.size()));
  fs::remove_all(folder);
}

// A line keeps its first 1024 characters: a number of a million digits,
// cut, is refused, as is a line whose Y the cut takes; exponents far beyond
// any integer type saturate instead of wrapping around.
TEST(HostileInput, EnormousNumbers) {
  const std::string folder = make_scratch_folder("enormous-numbers");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  const std::string million_zeros(1000000, '0');
  const std::string huge_exponent = "99999999999999999999999999999999";
  struct Case {
    const char *name;
    std::string line;
    int status;
    const char *result;  // the flash, or the message of a failure
  };
  const std::vector<Case> cases = {
      {"a million digits", "1" + million_zeros + " 2", 1,
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and the "
       "cut falls inside or before the X field (field 1)"},
      {"a million decimals", "0." + million_zeros + "1 2", 1,
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and the "
       "cut falls inside or before the Y field (field 2)"},
      {"huge exponent", "1e" + huge_exponent + " 2", 1, "line 1: the X coordinate"},
      {"huge negative exponent", "1e-" + huge_exponent + " -2e-" + huge_exponent, 0,
       "X0Y0D02*X0Y0D03*"},
      {"zero with a huge exponent", "0e" + huge_exponent + " -0.0e" + huge_exponent, 0,
       "X0Y0D02*X0Y0D03*"},
      {"huge third value", "1 2 1e" + huge_exponent, 0, "X10000Y20000D02*X10000Y20000D03*"},
      {"1000 leading zeros", "0." + std::string(1000, '0') + "1e1005 0", 0,
       "X100000000Y0D02*X100000000Y0D03*"},
      {"1000 trailing zeros", "1" + std::string(1000, '0') + "e-1000 -1", 0,
       "X10000Y-10000D02*X10000Y-10000D03*"},
      {"beyond 19 digits", "123456789012345678901234567890e-25 0", 0,
       "X123456789Y0D02*X123456789Y0D03*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(from, c.line + "\n");
    fs::remove(to);
    const ProgramRun run = convert(from, to);
    EXPECT_EQ(run.exit_status, c.status) << run.errors;
    if (c.status == 0) {
      EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
      EXPECT_EQ(photoplot_flashes(read_file(to), "0.5", true), std::vector<std::string>{c.result});
    } else {
      expect_one_message(run, c.result);
      EXPECT_FALSE(file_exists(to));
    }
  }
  fs::remove_all(folder);
}

#ifndef _WIN32
// Failures of the files themselves: nothing that existed before is lost,
// and nothing is left behind in a place that did not exist.
TEST(HostileInput, FailingFilesLoseNothing) {
  const std::string folder = make_scratch_folder("failing-files");
  const std::string from = folder + "/p.txt";
  const std::string list = "1 2\n3 4\n";
  write_file(from, list);
  const std::string precious = folder + "/precious.gbr";
  write_file(precious, "precious");

  // The point list is a folder: the photoplot file is neither created nor changed.
  const std::string list_folder = folder + "/points";
  fs::create_directory(list_folder);
  expect_one_message(convert(list_folder, precious), "point list \"" + list_folder + "\"");
  EXPECT_EQ(read_file(precious), "precious");
  expect_one_message(convert(list_folder, folder + "/new.gbr"), "point list");
  EXPECT_FALSE(file_exists(folder + "/new.gbr"));

  // The photoplot path is a folder: it and what it holds stay.
  const std::string out_folder = folder + "/out";
  fs::create_directory(out_folder);
  write_file(out_folder + "/kept.gbr", "kept");
  ProgramRun run = convert(from, out_folder);
  EXPECT_EQ(run.exit_status, 1);
  expect_one_message(run, "cannot create photoplot file \"" + out_folder + "\"");
  EXPECT_TRUE(fs::is_directory(out_folder));
  EXPECT_EQ(read_file(out_folder + "/kept.gbr"), "kept");

  // A folder that does not exist is not made.
  run = convert(from, folder + "/missing/o.gbr");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(fs::exists(folder + "/missing"));

  // A full device, failing in the middle of a long file rather than at its
  // close; the point list stays as it was.
  std::string long_list;
  for (int i = 0; i < 200000; ++i) long_list += std::to_string(i) + " -" + std::to_string(i) + "\n";
  write_file(from, long_list);
  run = convert_measured("full device", from, "/dev/full");
  EXPECT_EQ(run.exit_status, 1);
  expect_one_message(run, "cannot write photoplot file \"/dev/full\"");
  EXPECT_EQ(read_file(from), long_list);
  fs::remove_all(folder);
}
#endif

}  // namespace
