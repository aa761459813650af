/*
 * Builds the --help text in one fixed buffer: the opening text, then, for each entry of
 * group_headings, its heading and the options of option_rows in that group, then the closing
 * lines. Every piece goes through add_bytes, which drops whatever exceeds the buffer and keeps the
 * text NUL-terminated, so the result is a string even when cut. A row without help is never
 * printed on its own: a run of such rows is named on the line of the row with help just before it.
 */
#include "app/usage_text.h"

#include <cstring>
#include <iterator>

#include "app/option_table.h"

namespace {

constexpr char usage_start[] =
    "Usage: xy2gerber [OPTION]... \"FROM TO AP\"\r\n"
    "   or: xy2gerber [OPTION]... FROM TO AP\r\n"
    "\r\n"
    "Converts the point list FROM (X and Y in millimetres, one point a line)\r\n"
    "into the extended Gerber (RS-274X) photoplot file TO, flashing a round\r\n"
    "aperture of diameter AP millimetres at every point. AP is a decimal\r\n"
    "number such as 0.5, 1 or .25. TO is replaced only once it is complete.\r\n"
    "\r\n"
    "Examples:\r\n"
    "  xy2gerber --table --side top --summary placement.csv top.gbr 0.6\r\n"
    "      the top side's parts of a placement file (KiCad, Altium, a CPL)\r\n"
    "  xy2gerber --table --sizes Diameter testpoints.csv fixture.gbr 1\r\n"
    "      test points, each flashed with the diameter its row gives\r\n"
    "  xy2gerber points.xy board.gbr 0.5\r\n"
    "      a plain list: X and Y in millimetres, one point a line\r\n"
    "Add --x2 for today's viewers and fabs: it writes the current form of\r\n"
    "the format; the default is the legacy form older machines read.\r\n"
    "\r\n"
    "FROM, TO and AP are three words, each taken exactly as the shell gives\r\n"
    "it, or one argument whose fields are separated by spaces, commas or\r\n"
    "semicolons, a field that holds spaces quoted with '...' or \"...\":\r\n"
    "  xy2gerber \"'my points.txt' board.gbr 0.5\"\r\n"
    "FROM - reads standard input; TO - writes standard output.\r\n";

constexpr char usage_end[] =
    "\r\n"
    "Exit status: 0 done, 1 conversion failed, 2 wrong command line.\r\n";

struct UsageGroupHeading {
  UsageGroup group;
  const char *heading;
};

// Sections follow the order of this array. An option whose group has no entry here is not printed.
constexpr UsageGroupHeading group_headings[] = {
    {.group = UsageGroup::table,
     .heading = "Options stand before FROM, as --name VALUE or --name=VALUE.\r\n"
                "\r\n"
                "Placement files and other tables with a header line naming the columns:"},
    {.group = UsageGroup::every_list, .heading = "Every list:"},
};

// An option's line starts "  --name VALUE"; its description starts in this
// column, or two blanks after a longer start, and goes on in this column.
constexpr std::size_t description_column = 21;

// The text written so far; what does not fit is left out (the usage fits
// with room to spare).
struct UsageWriting {
  char *text;
  std::size_t length;
};

void add_bytes(UsageWriting *writing, const char *bytes, std::size_t count) {
  // One byte is kept for the terminating NUL. Since count is capped at room, length stays at most
  // usage_text_size - 1 and this subtraction cannot wrap.
  const std::size_t room = usage_text_size - 1 - writing->length;
  if (count > room) count = room;
  std::memcpy(writing->text + writing->length, bytes, count);
  writing->length += count;
  writing->text[writing->length] = '\0';
}

void add_text(UsageWriting *writing, const char *text) {
  add_bytes(writing, text, std::strlen(text));
}

void add_blanks(UsageWriting *writing, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) add_bytes(writing, " ", 1);
}

void add_option_name(UsageWriting *writing, const OptionRow &row) {
  add_text(writing, "--");
  add_text(writing, row.name);
  if (row.placeholder == nullptr) return;
  // An optional value shows as --name[=VALUE], a required one as --name VALUE, and a row without a
  // placeholder as --name alone.
  add_text(writing, row.value_optional ? "[=" : " ");
  add_text(writing, row.placeholder);
  if (row.value_optional) add_text(writing, "]");
}

// The row's lines: its names (with those of the rows after it that it
// describes too) and its description, one line of the description a line.
void add_option(UsageWriting *writing, const OptionRow *row, const OptionRow *rows_end) {
  const std::size_t line_start = writing->length;
  add_text(writing, "  ");
  add_option_name(writing, *row);
  // The run of names stops at the next row that has help or at the end of the table.
  for (const OptionRow *next = row + 1; next != rows_end && next->help == nullptr; ++next) {
    add_text(writing, ", ");
    add_option_name(writing, *next);
  }
  // The start is measured from line_start, because writing->length counts the whole text written
  // so far.
  const std::size_t start_length = writing->length - line_start;
  // With description_column 21, a start of 13 characters gets 8 blanks and reaches column 21. A
  // start of 19 gets 2 (19 + 2 = 21). A start of 20 also gets 2 and overshoots to column 22,
  // because 20 + 2 > 21.
  add_blanks(writing,
             start_length + 2 <= description_column ? description_column - start_length : 2);
  const char *line = row->help;
  // Each newline in the help ends an output line with CR LF and indents the next by
  // description_column blanks, so continuation lines align under the first. The text after the
  // last newline is added below.
  for (const char *line_end; (line_end = std::strchr(line, '\n')) != nullptr; line = line_end + 1) {
    add_bytes(writing, line, static_cast<std::size_t>(line_end - line));
    add_text(writing, "\r\n");
    add_blanks(writing, description_column);
  }
  add_text(writing, line);
  add_text(writing, "\r\n");
}

}  // namespace

const char *compose_usage(UsageText *usage) {
  UsageWriting writing{.text = usage->text, .length = 0};
  usage->text[0] = '\0';
  add_text(&writing, usage_start);
  const OptionRow *const rows_end = option_rows + std::size(option_rows);
  for (const UsageGroupHeading &group : group_headings) {
    add_text(&writing, "\r\n");
    add_text(&writing, group.heading);
    add_text(&writing, "\r\n");
    // The whole table is scanned once per group, so options keep their table order within each
    // section.
    for (const OptionRow *row = option_rows; row != rows_end; ++row)
      if (row->group == group.group && row->help != nullptr) add_option(&writing, row, rows_end);
  }
  add_text(&writing, usage_end);
  return usage->text;
}
