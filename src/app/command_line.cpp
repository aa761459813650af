#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/convert.h"
#include "app/messages.h"
#include "app/options.h"

#ifndef XY2GERBER_VERSION
#define XY2GERBER_VERSION "0"
#endif

namespace {

// Lines on standard output end with CR LF, like every line the program writes.
constexpr char usage_text[] =
    "Usage: xy2gerber [OPTION]... \"FROM TO AP\"\r\n"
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
    "Options, before the argument, as --name VALUE or --name=VALUE:\r\n"
    "  --columns X,Y[,T]  field numbers of X, Y and the third value, from 1\r\n"
    "                     (default 1,2,3)\r\n"
    "  --skip N           skip the first N lines, whatever they hold\r\n"
    "  --comments CHARS   skip lines whose first non-blank character is one\r\n"
    "                     of CHARS; they do not end the list\r\n"
    "  --strict           an X or Y field without a number at its start stops\r\n"
    "                     the conversion instead of reading as 0\r\n"
    "  --units mm|in|mil  the unit of X and Y (default mm)\r\n"
    "  --x2               write the current form of the Gerber format (6\r\n"
    "                     decimals, attributes, M02*) instead of the default\r\n"
    "  --sizes COLUMN     a diameter for each point from field COLUMN (or, with\r\n"
    "                     --table, the column of that name), in the list's\r\n"
    "                     unit; one aperture per diameter, AP where it is empty\r\n"
    "  --offset DX,DY     add DX and DY (in the list's unit) to every point,\r\n"
    "                     exactly, before rounding (halves toward +infinity)\r\n"
    "  --summary          after the conversion, one line on standard error:\r\n"
    "                     points written, lines passed over, unit, extent\r\n"
    "  --quiet            no warnings (errors are always reported)\r\n"
    "  --help, --version  this text, or the version\r\n"
    "\r\n"
    "Placement files and other tables with a header line naming the columns:\r\n"
    "  --table            read FROM as a table: X and Y found by the header's\r\n"
    "                     names (PosX, Mid X, Center-X(mm), Ref X, X, ...),\r\n"
    "                     lines before the header passed over\r\n"
    "  --columns NAME,NAME  X and Y by the header's names instead\r\n"
    "  --separator S      , ; tab or blanks (default: what the header uses)\r\n"
    "  --side top|bottom  only the rows of that side (Side, Layer, TB column)\r\n"
    "  --components       write a component layer of that side: every part's\r\n"
    "                     position with its designator, rotation, value and\r\n"
    "                     footprint as attributes (current form, needs --side)\r\n"
    "  --copper-layers N  the board's copper layers, for a bottom component layer\r\n"
    "  --bottom-x as-is|negated  how the file gives bottom parts' X\r\n"
    "  --bottom-rotation as-is|180-plus|180-minus  and their rotation\r\n"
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
  const Command command = parse_command_line(argc, argv, errors);
  switch (command.kind) {
    case CommandKind::help:
      return print_text(usage_text, out, errors);
    case CommandKind::version:
      return print_text(version_text, out, errors);
    case CommandKind::usage_error:
      return exit_usage;
    case CommandKind::convert:
      break;
  }
  return convert_point_list(command.argument, command.settings, out, errors);
}
