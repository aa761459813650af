#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

std::string make_scratch_folder(const std::string &test_name) {
  const fs::path folder = fs::temp_directory_path() / ("xy2gerber-test-" + test_name);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  return folder.string();
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream file(fs::u8path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string read_file(const std::string &path) {
  std::ifstream file(fs::u8path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool file_exists(const std::string &path) { return fs::exists(fs::u8path(path)); }

std::string expected_photoplot(const std::string &aperture, const std::vector<std::string> &flashes,
                               bool with_end) {
  std::string file =
      "G75* \r\n%MOMM*%\r\n%OFA0B0*%\r\n%FSLAX44Y44*%\r\n%IPPOS*%\r\n%LPD*%\r\n"
      "%LNCENTER*%\r\n%ADD10C," +
      aperture + "*%\r\nD10*\r\n";
  for (const std::string &flash : flashes) file += flash + "\r\n";
  if (with_end) file += "%M02*%\r\n";
  return file;
}

#ifndef _WIN32
ProgramRun run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &input_path) {
  const std::string folder = make_scratch_folder("run-" + std::to_string(getpid()));
  const std::string out_path = folder + "/out";
  const std::string errors_path = folder + "/errors";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.empty() ? "/dev/null" : input_path.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run{-1, "", ""};
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(out_path);
  run.errors = read_file(errors_path);
  return run;
}
#endif
