// Helpers shared by the tests: scratch folders, whole-file reads and writes,
// and running the built program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_settings.h"

// A fresh empty folder for one test, below the system's temporary folder.
std::string make_scratch_folder(const std::string &test_name);

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);  // empty when it cannot be read
bool file_exists(const std::string &path);

// A stream reading `bytes` from a file in the scratch folder, which the
// caller closes. (The C runtime's tmpfile runs out of names after a few
// thousand files on Windows.)
std::FILE *open_bytes(const std::string &bytes);

// A new empty stream for reading and writing, gone once closed where the
// system allows: std::tmpfile, except on Windows, whose C runtime makes its
// temporary files in the root of the drive under names that processes
// running side by side may both take; there, a file of this process's own
// in the scratch folder.
std::FILE *temporary_stream();

// Everything written so far to an open temporary file.
std::string rewound_contents(std::FILE *file);

// The digit text of a magnitude below 10^8: eight digits as characters,
// leading zeros included, the most significant in the lowest byte.
std::uint64_t digits_of(std::uint32_t magnitude);

// The build-time settings with the trace switched on.
inline constexpr RunSettings tracing_settings{0, 0, 1, 2, 3};

// The photoplot file for the given aperture text and flash lines (without
// their CR LF), as the writer must produce it.
std::string expected_photoplot(const std::string &aperture, const std::vector<std::string> &flashes,
                               bool with_end = true);

// A conversion run as the program runs it, in this process.
struct OptionRun {
  int status;
  std::string photoplot;
  std::string errors;
};

// Parses `words` as the command line's options before the argument, then
// converts `list` with aperture `ap` into a file in the scratch folder
// `folder` (made anew), as the program does.
OptionRun convert_with_options(const std::vector<std::string> &words, const std::string &list,
                               const std::string &ap, const std::string &folder);

// The flash lines of a photoplot file, without their CR LF.
std::vector<std::string> flash_lines(const std::string &photoplot);

// Whether every line of a run's standard error is a warning, or it has
// none: a run that warns still succeeds.
bool holds_only_warnings(const std::string &errors);

struct ProgramRun {
  int exit_status;
  std::string out;
  std::string errors;
};

// Runs `program` with `arguments` (each one argv element), standard input
// from `input_path` (or the null device when empty); captures both outputs.
// With a time limit (in seconds) a program still running then is killed
// and the test fails, instead of waiting for ever.
ProgramRun run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &input_path = "", int time_limit = 0);

#ifndef _WIN32
// What a program that ended with the wait status `status` left: its exit
// status (128 and the signal's number when a signal ended it) and what it
// wrote to `out_path` and `errors_path`. The run's scratch `folder`, which
// holds those files, is removed.
ProgramRun collect_program_run(int status, const std::string &out_path,
                               const std::string &errors_path, const std::string &folder);

// Starts `program` with `arguments` and every standard stream on the null
// device, and returns its process id at once (-1 when it cannot start).
int start_program(const std::string &program, const std::vector<std::string> &arguments);

// Runs `program` with standard input and output on pipes: writes `input`
// into one while reading the other, so neither side can wait for the whole.
ProgramRun run_program_on_pipes(const std::string &program,
                                const std::vector<std::string> &arguments,
                                const std::string &input);
#endif

// True when the list is read as the shipped settings read it.
bool reads_as_shipped(const RunSettings &settings);

// The fast road's gate as it was written before the run plan, a deny-list:
// the fast road unless an option that changes what a point is was named.
// Kept to check the plan's allow-list against.
bool fast_road_denied_by_name(const RunSettings &settings);
