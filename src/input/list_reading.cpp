/*
 * Resets the counters of a list reading, then hands each request for a point to the table reader
 * or the plain-list reader, as `reading.table` says. After a list that ended early, it can look a
 * bounded way past that end. start_list_reading must run before the first next_list_point, because
 * both readers count into the ListProgress it clears and test it. look_past_list_end reads on with
 * the same InputStream and line buffer, from where the list stopped.
 */
#include "input/list_reading.h"

#include "input/list/listed_points.h"
#include "input/reading/list_progress.h"
#include "input/table/table_rows.h"

namespace {

// The look-ahead reads no new line once this many bytes past its start have been read. A line that
// starts below the limit is still read whole.
constexpr std::uint64_t look_ahead_bytes = 64 * 1024;

}  // namespace

void start_list_reading(ListProgress *progress, const ListReading &reading) {
  progress->points = 0;
  progress->fast_road_points = 0;
  progress->lines_skipped = progress->comment_lines = progress->preamble_lines = 0;
  progress->numbered_comments = progress->first_numbered_comment = 0;
  progress->top_rows = progress->bottom_rows = 0;
  progress->undoubled_quote_rows = progress->first_undoubled_quote_row = 0;
  progress->side_by_values = false;
  progress->empty_lines = progress->other_side_rows = 0;
  progress->no_number_lines = progress->first_no_number_line = 0;
  progress->table_header_line = 0;
  progress->unit_mismatches = progress->first_unit_mismatch_line = 0;
  progress->mismatched_unit = LengthUnit::millimetre;
  LineNotice *const notices[] = {&progress->text_after, &progress->long_lines,
                                 &progress->joined_lines, &progress->decimal_commas};
  for (LineNotice *notice : notices) {
    notice->lines = notice->first_line = 0;
    notice->y_field = notice->text_cut = false;
    notice->text[0] = '\0';
  }
  // A table starts with its decimal mark taken as known. A plain list starts with it unknown, so
  // its first point lines can be probed for it.
  progress->decimal_mark_known = reading.table;
  progress->decimal_mark_lines_read = 0;
  progress->any_text = false;
  progress->end = ListEnd::end_of_input;
  progress->end_line = 0;
  progress->min_x = progress->max_x = progress->min_y = progress->max_y = 0;
  progress->fast_road_reach = PointReach{0, 0};
  progress->header_found = false;
  progress->header_line = 0;
  // The unit counts as known only when an option gave it. Otherwise the source stays none until
  // the reading finds one.
  progress->unit_known = reading.unit_given;
  progress->unit = reading.unit;
  progress->unit_source = reading.unit_given ? UnitSource::option : UnitSource::none;
  progress->unit_line = 0;
  progress->point_size = 0;
  progress->size_index = -1;
  progress->size_column_name[0] = '\0';
  progress->wanted_count = 0;
  progress->alignment = TableAlignment::unknown;
  set_fault(progress, ListFaultKind::none, 0);
}

ListStep next_list_point(InputStream *in, char *line, char *field, const ListReading &reading,
                         ListProgress *progress, PointRecord *record) {
  const ListStep step = reading.table
                            ? next_table_point(in, line, field, reading, progress, record)
                            : next_listed_point(in, line, field, reading, progress, record);
  // With numbers required, a plain list that ends with no point at all becomes a fault. Points
  // read by either road count here. An example is a file of only comments. A table is left to its
  // own reader.
  if (step == ListStep::end && reading.numbers_required &&
      progress->points + progress->fast_road_points == 0 && !reading.table) {
    set_fault(progress, ListFaultKind::no_point, in->line_number);
    return ListStep::fault;
  }
  return step;
}

TextAfterEnd look_past_list_end(InputStream *in, char *line, const ListProgress &progress,
                                bool regular, TableRow *scratch) {
  TextAfterEnd after{.found = false, .first_line = 0, .header_found = false, .header_line = 0};
  // There is nothing past the end when the input is not a regular file, or when the list ran to
  // the end of its input.
  if (!regular || progress.end == ListEnd::end_of_input) return after;
  if (progress.end == ListEnd::ctrl_z_byte) {
    // Text after a Ctrl-Z is read only from a list stored as it is read.
    if (!reads_bytes_as_stored(in)) return after;
    const std::uint64_t line_number = in->line_number;
    // What follows the Ctrl-Z up to the next line feed is still its line.
    in->ended = false;
    move_input_to(in, in->ctrl_z_offset + 1);
    in->line_number = line_number - 1;
  }
  const std::uint64_t start = input_offset(in);
  while (input_offset(in) - start < look_ahead_bytes) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    // Reading stops when no line was read (the count did not move) or when a read failed.
    if (in->line_number == lines_before || in->error != 0) break;
    if (!holds_text(line)) continue;
    if (!after.found) {
      after.found = true;
      after.first_line = in->line_number;
    }
    // `scratch` receives what the header check reads from the line. The search stops at the first
    // header, so `header_line` is the earliest one.
    if (looks_like_table_header(line, scratch)) {
      after.header_found = true;
      after.header_line = in->line_number;
      break;
    }
  }
  return after;
}
