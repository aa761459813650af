/*
 * Gives the tests their shared scaffolding: scratch folders that are wiped and made anew, binary
 * whole-file reads and writes, temporary C streams, and ways to run a conversion either inside
 * this process or as a separate program. convert_with_options drives the in-process road: it
 * writes a list file, parses a command line built around it, converts, and collects the status,
 * photoplot and standard error. run_program, run_program_on_pipes and start_program spawn the
 * built program with its standard streams redirected. collect_program_run turns a POSIX wait
 * status into the same ProgramRun the others return.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/convert.h"
#include "app/options.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace fs = std::filesystem;

// A scratch folder of its own for each run, so that runs from several
// threads of one test keep their outputs apart.
static std::string run_folder_name() {
  // Shared by all threads of the process. The atomic increment gives each call its own number, and
  // the process id keeps two processes apart, e.g. run-4711-0 and then run-4711-1.
  static std::atomic<unsigned> runs{0};
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const long process = getpid();
#endif
  return "run-" + std::to_string(process) + "-" + std::to_string(runs++);
}

// Anything already under this name is removed first, with the error ignored, so a leftover folder
// or a missing one are both fine. create_directories then throws if the folder cannot be made. The
// same test_name always gives the same path, so two callers passing one name share and wipe one
// folder.
std::string make_scratch_folder(const std::string &test_name) {
#ifdef XY2GERBER_SCRATCH
  // Below the build folder: two checkouts testing side by side on one
  // machine never share a folder.
  const fs::path folder = fs::path(XY2GERBER_SCRATCH) / ("xy2gerber-test-" + test_name);
#else
  const fs::path folder = fs::temp_directory_path() / ("xy2gerber-test-" + test_name);
#endif
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  return folder.string();
}

void write_file(const std::string &path, const std::string &bytes) {
  // u8path reads the path as UTF-8, binary mode keeps CR LF bytes unaltered on Windows, and trunc
  // drops any old contents.
  std::ofstream file(fs::u8path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A fatal assertion inside a helper ends only this function, not the calling test.
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string read_file(const std::string &path) {
  std::ifstream file(fs::u8path(path), std::ios::binary);
  std::ostringstream bytes;
  // A file that could not be opened yields no bytes here, so the result is then empty.
  bytes << file.rdbuf();
  return bytes.str();
}

bool file_exists(const std::string &path) { return fs::exists(fs::u8path(path)); }

std::FILE *open_bytes(const std::string &bytes) {
  // Named after the test: ctest runs tests side by side, one process each.
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Static: the path is worked out once per process, from the test running at the first call. Each
  // later call in the process overwrites the same file before opening it again.
  static const std::string path =
      make_scratch_folder(std::string("bytes-") + test->test_suite_name() + "-" + test->name()) +
      "/stream";
  write_file(path, bytes);
  // The caller owns the returned stream and must fclose it.
  std::FILE *file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << "cannot open " << path;
  return file;
}

std::vector<std::string> flash_lines(const std::string &photoplot) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only lines ended by CR LF are examined; text after the last CR LF is never returned, even if
  // it holds a flash.
  for (std::size_t end; (end = photoplot.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string line = photoplot.substr(start, end - start);
    // Any line containing "D03*" counts as a flash.
    if (line.find("D03*") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::FILE *temporary_stream() {
#ifdef _WIN32
  static std::atomic<unsigned> streams{0};
  // The folder is made once per process; the counter then names the files 0, 1, 2 and so on inside
  // it.
  static const std::string folder =
      make_scratch_folder("streams-" + std::to_string(GetCurrentProcessId()));
  const std::string path = folder + "/" + std::to_string(streams++);
  // "D": the C runtime deletes the file when the stream is closed.
  std::FILE *file = std::fopen(path.c_str(), "w+bD");
  EXPECT_NE(file, nullptr) << "cannot create " << path;
  return file;
#else
  // tmpfile's file is removed when it is closed or when the process ends.
  return std::tmpfile();
#endif
}

std::string rewound_contents(std::FILE *file) {
  // In blocks: the converter leaves its streams without a buffer, and a
  // byte at a time would be a read call for every byte.
  std::string bytes;
  // rewind also clears the end-of-file and error flags, so a stream that has just been written can
  // be read from its start.
  std::rewind(file);
  // 64 KiB on the stack for each call.
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) != 0;)
    bytes.append(block, got);
  return bytes;
}

OptionRun convert_with_options(const std::vector<std::string> &words, const std::string &list,
                               const std::string &ap, const std::string &folder_name) {
  // Made anew on each call, so a list or photoplot left by an earlier call with the same folder
  // name is gone.
  const std::string folder = make_scratch_folder(folder_name);
  const std::string from = folder + "/list.txt", to = folder + "/board.gbr";
  write_file(from, list);
  std::remove(to.c_str());
  // The two paths are wrapped in single quotes and joined with the aperture text into one argv
  // word placed after the option words, e.g. '/tmp/x/list.txt' '/tmp/x/board.gbr' 0.5.
  const std::string argument = "'" + from + "' '" + to + "' " + ap;
  // These pointers borrow from words and argument, which stay alive until the parse is done.
  std::vector<const char *> argv{"xy2gerber"};
  for (const std::string &word : words) argv.push_back(word.c_str());
  argv.push_back(argument.c_str());
  std::FILE *errors = temporary_stream();
  std::FILE *trace = temporary_stream();
  const Command command = parse_command_line(static_cast<int>(argv.size()), argv.data(), errors);
  // 2 stands for a command line that did not ask for a conversion; the parser's own messages still
  // reach errors.
  int status = 2;
  if (command.kind == CommandKind::convert)
    status = convert_point_list(command.argument, command.settings, trace, errors);
  // The trace stream is closed without being read.
  OptionRun run{status, read_file(to), rewound_contents(errors)};
  std::fclose(errors);
  std::fclose(trace);
  return run;
}

std::string expected_photoplot(const std::string &aperture, const std::vector<std::string> &flashes,
                               bool with_end) {
  // A fixed header, then aperture 10 defined as a circle of the given size text and selected by
  // D10; e.g. aperture "0.5" gives the line %ADD10C,0.5*%.
  std::string file =
      "G75* \r\n%MOMM*%\r\n%OFA0B0*%\r\n%FSLAX44Y44*%\r\n%IPPOS*%\r\n%LPD*%\r\n"
      "%LNCENTER*%\r\n%ADD10C," +
      aperture + "*%\r\nD10*\r\n";
  for (const std::string &flash : flashes) file += flash + "\r\n";
  // with_end false describes output that stops before the end-of-file line.
  if (with_end) file += "%M02*%\r\n";
  return file;
}

#ifndef _WIN32
// The argument vector that starts `program`: under the emulator of a cross
// build when there is one, since the program needs it too.
static std::vector<char *> program_argv(const std::string &program,
                                        const std::vector<std::string> &arguments) {
  std::vector<char *> argv;
#ifdef XY2GERBER_RUNNER
  // When a runner is configured its words come first, so argv[0] names the runner and the program
  // becomes one of its arguments.
  for (const char *word : {XY2GERBER_RUNNER}) argv.push_back(const_cast<char *>(word));
#endif
  // The pointers borrow from program and arguments, which must outlive the vector; the const_cast
  // only meets the char * signature.
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  // Null-terminated, as exec-style calls require.
  argv.push_back(nullptr);
  return argv;
}
#endif

#ifndef _WIN32
ProgramRun run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &input_path, int time_limit) {
  const std::string folder = make_scratch_folder(run_folder_name());
  const std::string out_path = folder + "/out";
  const std::string errors_path = folder + "/errors";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 0 reads input_path, or /dev/null when none is given so the program sees end of
  // input at once. Descriptors 1 and 2 go to files in the run's folder, created or truncated.
  posix_spawn_file_actions_addopen(
      &actions, 0, input_path.empty() ? "/dev/null" : input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char *> argv = program_argv(program, arguments);
  pid_t child = 0;
  // argv[0] is also the path executed; posix_spawn does not search PATH, so it must name a file.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // -1 and empty outputs stand for a program that never started.
  ProgramRun run{-1, "", ""};
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  int status = 0;
  // Without a time limit, only the blocking wait below runs.
  if (time_limit > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    // WNOHANG returns 0 while the child still runs, so the child is polled every 10 ms. Any other
    // result, a reaped child or an error, ends the loop.
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        // SIGKILL cannot be caught, so the wait below returns, and the status records the signal:
        // 128 + 9 gives 137.
        kill(child, SIGKILL);
        ADD_FAILURE() << argv[0] << " still ran after " << time_limit << " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Reaps the child when no limit was set, or after the kill.
  waitpid(child, &status, 0);
  return collect_program_run(status, out_path, errors_path, folder);
}

ProgramRun collect_program_run(int status, const std::string &out_path,
                               const std::string &errors_path, const std::string &folder) {
  // A normal exit keeps its code; an end by signal becomes 128 plus the signal number, e.g. signal
  // 6 gives 134.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                 read_file(out_path), read_file(errors_path)};
  std::error_code ignored;
  // Removed only after both files have been read.
  fs::remove_all(folder, ignored);
  return run;
}

// Nothing here waits for the child, so reaping or ending it is left to whoever gets its id.
int start_program(const std::string &program, const std::vector<std::string> &arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Every standard stream goes to /dev/null: read-only for stdin, write-only for the others.
  for (const int stream : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                     stream == 0 ? O_RDONLY : O_WRONLY, 0);
  std::vector<char *> argv = program_argv(program, arguments);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

ProgramRun run_program_on_pipes(const std::string &program,
                                const std::vector<std::string> &arguments,
                                const std::string &input) {
  // One folder per process, wiped on each call; the errors file is read back after the child ends.
  const std::string errors_path =
      make_scratch_folder("pipes-" + std::to_string(getpid())) + "/errors";
  ProgramRun run{-1, "", ""};
  int to_program[2], from_program[2];
  if (pipe(to_program) != 0 || pipe(from_program) != 0) {
    ADD_FAILURE() << "cannot make pipes";
    return run;
  }
  // Ignored for the whole process from here on: a write to a pipe with no reader then fails with
  // an error, which the feeder loop stops on.
  std::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the test
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_program[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_program[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // In the child the pipe ends have become stdin and stdout, and all four original descriptors are
  // then closed. Without this, the child would hold an extra write end of its own input pipe and
  // never see end of input.
  for (const int end : {to_program[0], to_program[1], from_program[0], from_program[1]})
    posix_spawn_file_actions_addclose(&actions, end);
  std::vector<char *> argv = program_argv(program, arguments);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the ends it does not use; while from_program[1] stayed open here, the read
  // loop below would never see end of file.
  close(to_program[0]);
  close(from_program[1]);
  if (spawned != 0) {
    close(to_program[1]);
    close(from_program[0]);
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  // Writing on its own thread while this thread reads keeps both sides moving when input and
  // output each exceed a pipe's buffer. Closing the end afterwards gives the program its end of
  // input.
  std::thread feeder([&input, end = to_program[1]] {
    for (std::size_t done = 0; done < input.size();) {
      const ssize_t written = write(end, input.data() + done, input.size() - done);
      // A zero or failed write stops feeding, e.g. once the program has closed its standard input.
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    close(end);
  });
  char block[1 << 16];
  // Reads until the program closes its output, normally when it exits.
  for (ssize_t got; (got = read(from_program[0], block, sizeof block)) > 0;)
    run.out.append(block, static_cast<std::size_t>(got));
  close(from_program[0]);
  // Joined before the wait, so input and its pipe end are no longer in use.
  feeder.join();
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.errors = read_file(errors_path);
  return run;
}

#else

namespace {

std::wstring widen(const std::string &text) {
  // An empty string returns at once, since a zero length would make the conversion call fail.
  if (text.empty()) return std::wstring();
  // The first call, with no buffer, only measures the wide length; the second call fills the
  // buffer.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Quotes one argument so that the C runtime's splitting of the command line
// gives it back unchanged. Backslashes are literal except before a double
// quote: 2n of them and a quote give n and end or start quoting, 2n+1 and a
// quote give n and a literal quote.
std::wstring quote_argument(const std::wstring &argument) {
  // Text with no blank, tab, newline, vertical tab or double quote passes through as it is. An
  // empty argument still gets quoted as "" so it is not lost.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      quoted.append(backslashes * 2, L'\\');  // the closing quote must stay a quote
      break;
    }
    // Before a quote, the run of backslashes is doubled and one more escapes the quote, so \"
    // becomes \\\".
    if (argument[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(argument[i]);
  }
  quoted.push_back(L'"');
  return quoted;
}

HANDLE open_inheritable(const std::string &path, bool for_writing) {
  // bInheritHandle TRUE lets CreateProcessW, called with inheritance on, hand the handle to the
  // child as a standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Writing creates or truncates the file. Reading needs the file to exist, so a missing
  // input_path gives INVALID_HANDLE_VALUE and no start is tried.
  return CreateFileW(widen(path).c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &input_path, int time_limit) {
  const std::string folder = make_scratch_folder(run_folder_name());
  const std::string out_path = folder + "/out";
  const std::string errors_path = folder + "/errors";
  ProgramRun run{-1, "", ""};
  const HANDLE input = open_inheritable(input_path.empty() ? "NUL" : input_path, false);
  const HANDLE out = open_inheritable(out_path, true);
  const HANDLE errors = open_inheritable(errors_path, true);
  std::wstring command_line = quote_argument(widen(program));
  for (const std::string &argument : arguments)
    command_line += L" " + quote_argument(widen(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  const bool handles = input != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
                       errors != INVALID_HANDLE_VALUE;
  // Under wine on a busy machine a process start may fail now and then
  // with an internal error (1359) before the program runs at all: such a
  // start is tried again, a little later, as it changes nothing.
  bool started = false;
  // With any handle invalid, no start is tried, and start_error keeps GetLastError as it stands at
  // this point.
  DWORD start_error = handles ? 0 : GetLastError();
  // At most five attempts, sleeping 200, 400, 600 and then 800 ms before the second to fifth. Any
  // result other than ERROR_INTERNAL_ERROR, success included, stops the retries.
  for (int attempt = 0; handles && !started && attempt < 5; ++attempt) {
    if (attempt != 0) Sleep(static_cast<DWORD>(200 * attempt));
    // CreateProcessW may write into the command line, hence data() of a local string; TRUE lets
    // the inheritable handles reach the child.
    started = CreateProcessW(widen(program).c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process) != 0;
    start_error = started ? 0 : GetLastError();
    if (start_error != ERROR_INTERNAL_ERROR) break;
  }
  if (started) {
    // Seconds become milliseconds, e.g. 5 gives 5000; zero or less waits without end.
    const DWORD limit = time_limit > 0 ? static_cast<DWORD>(time_limit) * 1000 : INFINITE;
    if (WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
      // The terminated program reports exit code 1, which becomes the run's status.
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      ADD_FAILURE() << program << " still ran after " << time_limit << " s";
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.exit_status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The parent's copies of the handles are closed before the files are read back.
  for (const HANDLE handle : {input, out, errors})
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!started) {
    ADD_FAILURE() << "cannot start " << program << ": error " << start_error;
    return run;
  }
  run.out = read_file(out_path);
  run.errors = read_file(errors_path);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return run;
}
#endif

bool holds_only_warnings(const std::string &errors) {
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    // Every line must begin with the 20-character prefix "xy2gerber: warning: ", so an empty line
    // inside the text fails. Empty text, or a final newline, ends the loop with true.
    if (errors.compare(start, 20, "xy2gerber: warning: ") != 0) return false;
    start = end + 1;
  }
  return true;
}

std::uint64_t digits_of(std::uint32_t magnitude) {
  std::uint64_t digits = 0;
  // Byte i takes one digit, from i = 7 down, so the units digit lands in the highest byte:
  // 12345678 puts '1' in byte 0 and '8' in byte 7, and 42 reads "00000042" from byte 0 up. Digits
  // above the eighth are dropped.
  for (int i = 7; i >= 0; --i, magnitude /= 10)
    digits |= static_cast<std::uint64_t>('0' + magnitude % 10) << (8 * i);
  return digits;
}

bool reads_as_shipped(const RunSettings &settings) {
  // True only when every listed field holds the value shown here: columns 1, 2 and 3, no skipped
  // lines, an empty comment set, millimetres, the legacy format, and none of the other options
  // given.
  return settings.x_column == 1 && settings.y_column == 2 && settings.third_column == 3 &&
         settings.skip_lines == 0 && settings.comment_characters[0] == '\0' &&
         !settings.numbers_required && settings.unit == LengthUnit::millimetre &&
         settings.format == PlotFormat::legacy && !settings.table && !settings.summary &&
         !settings.components && !sizes_given(settings) && !settings.offset_given &&
         !settings.bottom_given;
}

bool fast_road_denied_by_name(const RunSettings &settings) {
  const bool point_data = sizes_given(settings) || settings.offset_given || settings.components ||
                          settings.bottom_given;
  const bool traced_fields =
      settings.x_column == 1 && settings.y_column == 2 && settings.third_column == 3;
  // True when the X column comes before the Y column, the trace switch is set or the columns are
  // 1, 2 and 3, and no table, summary or point-changing option is set. E.g. columns 2 and 3 with
  // the switch at 0 give false.
  return settings.x_column < settings.y_column && (settings.trace_switch != 0 || traced_fields) &&
         !settings.table && !settings.summary && !point_data;
}
