#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/convert.h"
#include "app/messages.h"

#ifndef XY2GERBER_VERSION
#define XY2GERBER_VERSION "0"
#endif

namespace {

// Lines on standard output end with CR LF, like every line the program writes.
constexpr char usage_text[] =
    "Usage: xy2gerber \"FROM TO AP\"\r\n"
    "\r\n"
    "Converts the point list FROM (X and Y in millimetres, one point a line)\r\n"
    "into the extended Gerber (RS-274X) photoplot file TO, flashing a round\r\n"
    "aperture of diameter AP millimetres at every point. AP is a decimal\r\n"
    "number such as 0.5, 1 or .25. TO is replaced only once it is complete.\r\n"
    "\r\n"
    "The three fields form one argument, separated by spaces, commas or\r\n"
    "semicolons. Quote a field that holds spaces with '...' or \"...\":\r\n"
    "  xy2gerber \"'my points.txt' board.gbr 0.5\"\r\n"
    "\r\n"
    "Exit status: 0 done, 1 conversion failed, 2 wrong command line.\r\n";

constexpr char version_text[] = "xy2gerber " XY2GERBER_VERSION "\r\n";

}  // namespace

namespace {

// --help and --version: the text on `out`, or a message when it cannot be
// written (a full disk, a closed pipe).
int print_text(const char *text, std::FILE *out, std::FILE *errors) {
  errno = 0;
  if (std::fputs(text, out) < 0 || std::fflush(out) != 0 || std::ferror(out) != 0) {
    report(errors, "cannot write to standard output: %s",
           std::strerror(errno != 0 ? errno : EIO));
    return exit_conversion_failed;
  }
  return exit_success;
}

}  // namespace

int run_command_line(int argc, const char *const *argv, std::FILE *out, std::FILE *errors) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return print_text(usage_text, out, errors);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return print_text(version_text, out, errors);
  if (argc != 2) {
    report(errors, "expected one argument \"FROM TO AP\", got %d (see xy2gerber --help)",
           argc < 1 ? 0 : argc - 1);
    return exit_usage;
  }
  return convert_point_list(argv[1], shipped_settings, out, errors);
}
