// Runs the built program in surroundings a caller may set up: resource
// limits, signals set to be ignored, a standard error nobody reads,
// standard output redirected or appended to, lists changed while read.
// Whatever happens, no temporary file is left and no file that existed
// loses its bytes. POSIX only, and only where the program runs without an
// emulator (whose own needs the limits would break).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

#if !defined(_WIN32) && defined(XY2GERBER_NATIVE)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string program = XY2GERBER_EXE;

std::vector<std::string> folder_listing(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the child gets besides its arguments. Standard input is the null
// device; standard output and standard error go to files of their own.
struct Surroundings {
  int resource = -1;  // a resource limit to lower (RLIMIT_*), or none
  rlim_t limit = 0;
  int ignored_signal = 0;      // a signal set to be ignored, or none
  bool errors_unread = false;  // standard error a pipe whose reader is gone
  int time_limit = 60;         // seconds; a run still going then fails the test
  // Standard output's file holds these bytes before the run, and is open
  // for appending, or at this offset.
  std::string out_before;
  bool out_append = false;
  off_t out_offset = 0;
  // Once a new name shows in this folder (the temporary file), the run is
  // stopped, this is done, and the run goes on.
  std::string watched_folder;
  std::function<void()> while_stopped;
  // Run by root, the program runs as nobody instead, for whom permissions
  // hold.
  bool as_nobody = false;
};

ProgramRun run_in(const Surroundings &around, const std::vector<std::string> &arguments) {
  // A folder of each run's own: test processes run side by side.
  static int runs = 0;
  const std::string folder = make_scratch_folder("surroundings-run-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(++runs));
  const std::string out_path = folder + "/out", errors_path = folder + "/errors";
  std::vector<char *> argv{const_cast<char *>(program.c_str())};
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  int unread[2] = {-1, -1};
  if (around.errors_unread && pipe(unread) != 0) ADD_FAILURE() << "cannot make a pipe";
  write_file(out_path, around.out_before);
  ProgramRun run{-1, "", ""};
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (around.resource >= 0) {
      struct rlimit limit;
      getrlimit(around.resource, &limit);
      limit.rlim_cur = around.limit;
      setrlimit(around.resource, &limit);
    }
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // The test may ignore SIGPIPE itself; the child starts as from a shell.
    signal(SIGPIPE, SIG_DFL);
    if (around.ignored_signal != 0) signal(around.ignored_signal, SIG_IGN);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | (around.out_append ? O_APPEND : 0));
    lseek(out, around.out_offset, SEEK_SET);
    const int errors = around.errors_unread
                           ? unread[1]
                           : open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (around.errors_unread) close(unread[0]);
    dup2(in, 0);
    dup2(out, 1);
    dup2(errors, 2);
    if (around.as_nobody && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (around.errors_unread) {
    close(unread[0]);
    close(unread[1]);
  }
  if (child < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(around.time_limit);
  bool waiting_to_stop = static_cast<bool>(around.while_stopped);
  const std::size_t names_before =
      waiting_to_stop ? folder_listing(around.watched_folder).size() : 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (waiting_to_stop && folder_listing(around.watched_folder).size() > names_before) {
      kill(child, SIGSTOP);
      around.while_stopped();
      kill(child, SIGCONT);
      waiting_to_stop = false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << program << " still ran after " << around.time_limit << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(waiting_to_stop ? 1 : 5));
  }
  if (waiting_to_stop) ADD_FAILURE() << "the run ended before it could be stopped";
  return collect_program_run(status, out_path, errors_path, folder);
}

std::string quoted(const std::string &path) { return "'" + path + "'"; }

// A list of `points` usual lines and the flash lines it makes.
std::string usual_list(int points, std::vector<std::string> *flashes = nullptr) {
  std::string list;
  for (int i = 0; i < points; ++i) {
    list += std::to_string(i) + " 7\n";
    if (flashes == nullptr) continue;
    const std::string at = "X" + std::to_string(i * 10000) + "Y70000";
    flashes->push_back(at + "D02*" + at + "D03*");
  }
  return list;
}

// A file-size limit below the photoplot file is a failed write, reported
// with the system's reason, whether SIGXFSZ is caught or ignored; the
// temporary file goes and the old file stays.
TEST(Surroundings, FileSizeLimitIsAFailedWrite) {
  const std::string folder = make_scratch_folder("file-size");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(from, usual_list(20000));
  for (const int ignored : {0, SIGXFSZ}) {
    SCOPED_TRACE(ignored);
    write_file(to, "G04 precious*\r\nM02*\r\n");
    Surroundings around;
    around.resource = RLIMIT_FSIZE;
    around.limit = 100000;
    around.ignored_signal = ignored;
    const ProgramRun run = run_in(around, {quoted(from) + " " + quoted(to) + " 0.5"});
    EXPECT_EQ(run.exit_status, 1) << run.errors;
    EXPECT_EQ(run.errors, "xy2gerber: cannot write photoplot file \"" + to +
                              "\": File too large; the photoplot file keeps its former content\n");
    EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "p.txt"}));
  }
}

// A message to a standard error nobody reads ends the run (SIGPIPE) or
// fails unseen (SIGPIPE ignored); either way after the temporary file is
// gone.
TEST(Surroundings, UnreadStandardErrorLeavesNoTemporaryFile) {
  const std::string folder = make_scratch_folder("unread-errors");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  write_file(from, usual_list(1000) + "3 +NAN\n");
  const struct {
    int ignored;
    int status;
  } cases[] = {{0, 128 + SIGPIPE}, {SIGPIPE, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ignored);
    write_file(to, "G04 precious*\r\nM02*\r\n");
    Surroundings around;
    around.ignored_signal = c.ignored;
    around.errors_unread = true;
    const ProgramRun run = run_in(around, {quoted(from) + " " + quoted(to) + " 0.5"});
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "p.txt"}));
  }
}

// A name of the program's own standard output, however spelt, is written
// through it: an append stays an append, and a file written at a place
// keeps what stands before it. Never replaced, so what the caller wrote
// there stays.
TEST(Surroundings, OwnDescriptorsAreWrittenInPlace) {
  const std::string folder = make_scratch_folder("own-descriptors");
  const std::string from = folder + "/p.txt";
  std::vector<std::string> flashes;
  write_file(from, usual_list(3, &flashes));
  const std::string photoplot = expected_photoplot("0.5", flashes);
  fs::create_symlink("/dev/stdout", folder + "/to-stdout");
  fs::create_symlink("to-stdout", folder + "/to-link");
  const std::string names[] = {"/dev/stdout",         "/dev/fd/1",
                               "/proc/self/fd/1",     "/proc/self/../self/fd/1",
                               folder + "/to-stdout", folder + "/to-link"};
  for (const std::string &name : names) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(name + (append ? " appended" : " at a place"));
      Surroundings around;
      around.out_before = append ? "header\n" : "header\nold bytes";
      around.out_append = append;
      around.out_offset = append ? 0 : 7;
      const ProgramRun run = run_in(around, {quoted(from) + " " + quoted(name) + " 0.5"});
      EXPECT_EQ(run.exit_status, 0) << run.errors;
      EXPECT_EQ(run.errors, "");
      EXPECT_EQ(run.out, "header\n" + photoplot);
    }
  }
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"p.txt", "to-link", "to-stdout"}));
  // A descriptor that is not open, or open only for reading, is refused.
  const struct {
    const char *name;
    const char *reason;
  } refused[] = {{"/dev/fd/200", "Bad file descriptor"}, {"/dev/stdin", "Bad file descriptor"}};
  for (const auto &c : refused) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_in(Surroundings{}, {quoted(from) + " " + c.name + " 0.5"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, std::string("xy2gerber: cannot create photoplot file \"") + c.name +
                              "\": " + c.reason + "\n");
  }
}

// 16 MiB of address space, or less, are enough for any conversion: the ring of
// chunks is taken only for the workers that start, and a run that cannot
// have a thread or its ring converts alone, to the same bytes. (The
// sanitizers reserve far more address space for themselves.)
TEST(Surroundings, ConvertsInSixteenMebibytesOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own reservations exceed the limit";
#else
  const std::string folder = make_scratch_folder("address-space");
  // A short list, which starts no thread, and one long enough to share
  // its lines among workers.
  std::string long_list;
  for (int i = 0; long_list.size() < (std::size_t{9} << 20); ++i)
    long_list += std::to_string(i % 200000) + ".125 -" + std::to_string(i % 9973) + ".5\n";
  const struct {
    const char *name;
    std::string list;
  } lists[] = {{"short", "1 2\n3 4\n"}, {"long", long_list}};
  for (const auto &c : lists) {
    SCOPED_TRACE(c.name);
    const std::string from = folder + "/" + c.name + ".txt";
    write_file(from, c.list);
    // Points up to 200 m from the origin, the unit stated so that no
    // warning is given.
    const ProgramRun free_run =
        run_in(Surroundings{},
               {"--units", "mm", quoted(from) + " " + quoted(folder + "/free.gbr") + " 0.5"});
    ASSERT_EQ(free_run.exit_status, 0) << free_run.errors;
    // With the usual 8 MiB thread stacks, 16 MiB hold a thread and its
    // ring, 12 MiB a thread but no ring, 8 MiB no thread.
    for (const rlim_t mebibytes : {16, 12, 8}) {
      SCOPED_TRACE(mebibytes);
      Surroundings around;
      around.resource = RLIMIT_AS;
      around.limit = mebibytes << 20;
      const ProgramRun limited = run_in(
          around, {"--units", "mm", quoted(from) + " " + quoted(folder + "/limited.gbr") + " 0.5"});
      EXPECT_EQ(limited.exit_status, 0) << limited.errors;
      EXPECT_EQ(limited.errors, "");
      EXPECT_TRUE(read_file(folder + "/limited.gbr") == read_file(folder + "/free.gbr"));
    }
  }
#endif
}

// A list changed while it is read (the run stopped half way meanwhile)
// fails, and the old file stays: appended to, cut short, or written over
// in place with the same bytes.
TEST(Surroundings, ListChangedWhileReadFails) {
  const std::string folder = make_scratch_folder("list-changed");
  const std::string from = folder + "/p.txt", to = folder + "/o.gbr";
  // Long enough to take far longer to convert than to be stopped, even on
  // a loaded machine where the watching loop waits its turn for a while.
  std::string list;
  while (list.size() < (std::size_t{64} << 20)) list += "1234.5 -678.25\n";
  const struct {
    const char *change;
    std::function<void()> make;
  } cases[] = {
      {"appended",
       [&] {
         std::FILE *f = std::fopen(from.c_str(), "ab");
         std::fputs("84090000 0", f);
         std::fclose(f);
       }},
      {"cut short", [&] { fs::resize_file(from, list.size() / 2); }},
      {"written over",
       [&] {
         std::FILE *f = std::fopen(from.c_str(), "r+b");
         std::fputs("1234.5", f);
         std::fclose(f);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    write_file(from, list);
    write_file(to, "G04 precious*\r\nM02*\r\n");
    Surroundings around;
    around.watched_folder = folder;
    around.while_stopped = c.make;
    const ProgramRun run = run_in(around, {quoted(from) + " " + quoted(to) + " 0.5"});
    EXPECT_EQ(run.exit_status, 1) << run.errors;
    EXPECT_EQ(run.errors, "xy2gerber: point list \"" + from +
                              "\" changed while it was read; the photoplot file keeps its former "
                              "content\n");
    EXPECT_EQ(read_file(to), "G04 precious*\r\nM02*\r\n");
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"o.gbr", "p.txt"}));
  }
}

// A file nobody may write is refused, whoever runs the program, root
// included; a folder where no file can be made is named as the reason.
// (A folder of its own below /tmp, which every user may reach.)
TEST(Surroundings, ReadOnlyFilesAndClosedFoldersAreNamed) {
  char made[] = "/tmp/xy2gerber-permissions-XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string folder = made, closed = folder + "/closed";
  fs::permissions(folder, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  const std::string from = folder + "/p.txt";
  write_file(from, "1 2\n");
  fs::create_directory(closed);
  write_file(closed + "/o.gbr", "G04 precious*\r\nM02*\r\n");
  write_file(folder + "/ro.gbr", "G04 precious*\r\nM02*\r\n");
  fs::permissions(closed + "/o.gbr", fs::perms::all & ~fs::perms::owner_exec &
                                         ~fs::perms::group_exec & ~fs::perms::others_exec);
  fs::permissions(folder + "/ro.gbr",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  const struct {
    std::string to;
    bool as_nobody;
    std::string reason;
  } cases[] = {
      {folder + "/ro.gbr", false, "the file is read-only"},
      {folder + "/ro.gbr", true, "the file is read-only"},
      {closed + "/o.gbr", true,
       "no file can be made in its folder \"" + closed + "\": Permission denied"},
      {closed + "/new.gbr", true,
       "no file can be made in its folder \"" + closed + "\": Permission denied"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.to + (c.as_nobody ? " as nobody" : ""));
    Surroundings around;
    around.as_nobody = c.as_nobody;
    const ProgramRun run = run_in(around, {quoted(from) + " " + quoted(c.to) + " 0.5"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors,
              "xy2gerber: cannot create photoplot file \"" + c.to + "\": " + c.reason + "\n");
  }
  EXPECT_EQ(read_file(closed + "/o.gbr"), "G04 precious*\r\nM02*\r\n");
  EXPECT_EQ(read_file(folder + "/ro.gbr"), "G04 precious*\r\nM02*\r\n");
  EXPECT_EQ(folder_listing(closed), std::vector<std::string>{"o.gbr"});
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"closed", "p.txt", "ro.gbr"}));
  fs::permissions(closed, fs::perms::owner_all);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
#endif
