/*
 * Builds the one-line run summary and counts rows per board side. report_list_summary appends each
 * part in turn into a 1024-byte buffer: points, lines passed over, unit, X and Y extent, and, for
 * a table, its columns and side counts. It then hands the line to report, which adds the prefix
 * and writes it. Because append stops at the buffer's end, very long column names cut the line
 * short rather than overflow it. side_counts reads both the reader's progress and the run's notes,
 * so it needs the finished run.
 */
#include "app/list_summary.h"

#include <cinttypes>

#include "app/extent_warnings.h"
#include "app/message_text.h"
#include "app/messages.h"
#include "app/run_plan.h"
#include "input/numbers/unit_words.h"

void report_list_summary(std::FILE *errors, const char *shown_from, const ListProgress &progress,
                         const ListNotes &notes, const RunSettings &settings) {
  char text[1024] = "";
  append(text, sizeof text, "point list \"%s\": %" PRIu64 " point%s written", shown_from,
         notes.points, notes.points == 1 ? "" : "s");
  // The total adds the same five counts that the breakdown lists, so the number matches the parts
  // shown.
  const std::uint64_t passed = progress.lines_skipped + progress.comment_lines +
                               progress.preamble_lines + progress.empty_lines +
                               progress.other_side_rows;
  append(text, sizeof text, "; %" PRIu64 " line%s passed over", passed, passed == 1 ? "" : "s");
  if (passed != 0) {
    // The separator starts as " (" and becomes ", " after the first nonzero part, so zero counts
    // leave no gap. Example: 2 skipped and 1 comment give " (2 skipped, 1 comment)".
    const char *separator = " (";
    const auto part = [&](std::uint64_t count, const char *what) {
      if (count == 0) return;
      append(text, sizeof text, "%s%" PRIu64 " %s", separator, count, what);
      separator = ", ";
    };
    part(progress.lines_skipped, "skipped");
    part(progress.preamble_lines, "preamble");
    part(progress.comment_lines, progress.comment_lines == 1 ? "comment" : "comments");
    part(progress.empty_lines, "empty");
    part(progress.other_side_rows, "other side");
    append(text, sizeof text, ")");
  }
  // A unit read from the file wins over the --units setting.
  const LengthUnit unit = progress.unit_known ? progress.unit : settings.unit;
  append(text, sizeof text, "; unit %s", unit_name(unit));
  if (unit_stated_nowhere(progress, settings))
    append(text, sizeof text, ": stated nowhere in the file; --units to change");
  // Extent is shown only when points were read; otherwise min and max would be meaningless.
  if (progress.points != 0) {
    append(text, sizeof text, "; X from ");
    // Extent values are in the output form's coordinate unit, plot units or nanometres, and are
    // shown exactly in millimetres.
    append_millimetres(text, sizeof text, progress.min_x, unit_of_form(form_of(settings)));
    append(text, sizeof text, " to ");
    append_millimetres(text, sizeof text, progress.max_x, unit_of_form(form_of(settings)));
    append(text, sizeof text, " mm, Y from ");
    append_millimetres(text, sizeof text, progress.min_y, unit_of_form(form_of(settings)));
    append(text, sizeof text, " to ");
    append_millimetres(text, sizeof text, progress.max_y, unit_of_form(form_of(settings)));
    append(text, sizeof text, " mm");
  }
  if (settings.table && progress.header_found) {
    ShownName x, y;
    append(text, sizeof text, "; columns X \"%s\", Y \"%s\"", show_name(progress.header.x_name, &x),
           show_name(progress.header.y_name, &y));
    if (progress.size_index >= 0) {
      ShownName sizes;
      append(text, sizeof text, ", sizes \"%s\"", show_name(progress.size_column_name, &sizes));
    }
    append(text, sizeof text, " (header on line %" PRIu64 ")", progress.header_line);
    if (progress.header.side_index >= 0) {
      const SideCounts sides = side_counts(progress, notes, settings);
      append(text, sizeof text, "; sides: %" PRIu64 " top, %" PRIu64 " bottom", sides.top,
             sides.bottom);
    }
  }
  report(errors, "%s", text);
}

SideCounts side_counts(const ListProgress &progress, const ListNotes &notes,
                       const RunSettings &settings) {
  // With --side top, the top count is the points written and the bottom count is the rows passed
  // over as the other side. With no side chosen, both come from the reader's per-side row counts.
  const std::uint64_t top = settings.side == BoardSide::any   ? progress.top_rows
                            : settings.side == BoardSide::top ? notes.points
                                                              : progress.other_side_rows;
  const std::uint64_t bottom = settings.side == BoardSide::any      ? progress.bottom_rows
                               : settings.side == BoardSide::bottom ? notes.points
                                                                    : progress.other_side_rows;
  return {top, bottom};
}
