/*
 * Turns a parsed command line into an exit status: --help and --version print their text on `out`,
 * a usage error returns exit_usage with nothing more written here, and a conversion goes either to
 * the three-word form or to the one "FROM TO AP" argument. run_program brackets the whole run with
 * the signal guard.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/convert.h"
#include "app/ending_signals.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/usage_text.h"

#ifndef XY2GERBER_VERSION
#define XY2GERBER_VERSION "0"
#endif

namespace {

constexpr char version_text[] = "xy2gerber " XY2GERBER_VERSION "\r\n";

// --help and --version: the text on `out`, or a message when it cannot be
// written (a full disk, a closed pipe).
int print_text(const char *text, std::FILE *out, std::FILE *errors) {
  // Cleared first so that an errno left by earlier work is not reported; a stream that fails
  // without setting errno is told as EIO instead.
  errno = 0;
  if (std::fputs(text, out) < 0 || std::fflush(out) != 0 || std::ferror(out) != 0) {
    report(errors, "cannot write to standard output: %s", std::strerror(errno != 0 ? errno : EIO));
    return exit_conversion_failed;
  }
  return exit_success;
}

}  // namespace

int run_command_line(int argc, const char *const *argv, std::FILE *out, std::FILE *errors) {
  const Command command = parse_command_line(argc, argv, errors);
  switch (command.kind) {
    case CommandKind::help: {
      UsageText usage;
      return print_text(compose_usage(&usage), out, errors);
    }
    case CommandKind::version:
      return print_text(version_text, out, errors);
    case CommandKind::usage_error:
      return exit_usage;
    case CommandKind::convert:
      break;
  }
  // A null argument means FROM, TO and AP came as separate words; otherwise the one argument still
  // has to be split into its fields.
  if (command.argument == nullptr)
    return convert_point_files(command.from, command.to, command.ap, command.settings, out, errors);
  return convert_point_list(command.argument, command.settings, out, errors);
}

int run_program(int argc, const char *const *argv, std::FILE *out, std::FILE *errors) {
  catch_ending_signals();
  const int status = run_command_line(argc, argv, out, errors);
  release_ending_signals();
  return status;
}
