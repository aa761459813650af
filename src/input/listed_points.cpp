/*
 * Reads a plain list one line at a time and returns one point, the end of the list, or a fault per
 * call. It passes counted lines and comments over and ends at the first empty line. X and Y are
 * read through read_point_as, whose faults become list faults. Lines without a number and units
 * other than the list's are counted. The offset and the point size are then applied. Counts and
 * first-line numbers carry across calls in ListProgress, which start_list_reading must have
 * cleared.
 */
#include "input/listed_points.h"

#include <cstring>

#include "fields/fields.h"
#include "input/general_road.h"
#include "input/list_progress.h"
#include "input/number_text.h"

namespace {

// Only the first 64 lines without a number are searched for a table header.
constexpr std::uint64_t header_search_lines = 64;

bool is_comment(const char *line, const char *characters) {
  // std::strchr also finds the terminating NUL. Without the `first != '\0'` test, a line with an
  // empty first field would count as a comment. A null `characters` means no line is a comment.
  const char first = *FirstLineField(line);
  return first != '\0' && characters != nullptr && std::strchr(characters, first) != nullptr;
}

ListFaultKind fault_of(PointFault fault) {
  // Maps each PointFault to the ListFaultKind of the same name. `none` maps to
  // ListFaultKind::none.
  switch (fault) {
    case PointFault::x_out_of_range:
      return ListFaultKind::x_out_of_range;
    case PointFault::y_out_of_range:
      return ListFaultKind::y_out_of_range;
    case PointFault::x_not_finite:
      return ListFaultKind::x_not_finite;
    case PointFault::y_not_finite:
      return ListFaultKind::y_not_finite;
    case PointFault::x_no_number:
      return ListFaultKind::x_no_number;
    case PointFault::y_no_number:
      return ListFaultKind::y_no_number;
    case PointFault::none:
      break;
  }
  return ListFaultKind::none;
}

// A point of the default list moved by the offset: X and Y read again
// from their fields, the offset added to their exact values.
bool move_listed_point(const char *line, char *field, const ListReading &reading,
                       std::uint64_t number, ListProgress *progress, PointRecord *record) {
  // Both fields go through the one `field` buffer, so each is scanned before the next copy
  // overwrites it.
  CopyLineField(line, reading.x_column, field, line_buffer_size);
  const ScannedNumber x = scan_number(field);
  CopyLineField(line, reading.y_column, field, line_buffer_size);
  const ScannedNumber y = scan_number(field);
  std::int32_t x_units = 0, y_units = 0;
  // The `&&` skips Y once X fails, which leaves y_units at 0. The record is written either way,
  // and the caller returns a fault on false.
  const bool read = offset_coordinate(x, reading.unit, reading, true, number, progress, &x_units) &&
                    offset_coordinate(y, reading.unit, reading, false, number, progress, &y_units);
  record->x = coordinate_of_units(x_units);
  record->y = coordinate_of_units(y_units);
  return read;
}

}  // namespace

ListStep next_listed_point(InputStream *in, char *line, char *field, const ListReading &reading,
                           ListProgress *progress, PointRecord *record) {
  const PointReading point_reading{.x_column = reading.x_column,
                                   .y_column = reading.y_column,
                                   .third_column = reading.third_column,
                                   .unit = reading.unit,
                                   .coordinate_unit = reading.coordinate_unit,
                                   .numbers_required = reading.numbers_required};
  for (;;) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    // read_list_line advances the line count only when it read a line. An unchanged count means
    // the input had nothing left.
    if (in->line_number == lines_before) {
      progress->end = in->ended_by_ctrl_z ? ListEnd::ctrl_z_byte : ListEnd::end_of_input;
      progress->end_line = in->line_number;
      return ListStep::end;
    }
    const std::uint64_t number = in->line_number;
    if (number <= static_cast<std::uint64_t>(reading.skip_lines)) {
      ++progress->lines_skipped;
      progress->any_text = progress->any_text || holds_text(line);
      continue;
    }
    // The first empty line ends the list. The end kind tells whether a Ctrl-Z, a NUL that cut the
    // line, or a truly empty line caused it.
    if (line[0] == '\0') {
      progress->end = in->ended_by_ctrl_z        ? ListEnd::ctrl_z_byte
                      : in->last_line_cut_by_nul ? ListEnd::nul_line
                                                 : ListEnd::empty_line;
      progress->end_line = number;
      return ListStep::end;
    }
    progress->any_text = progress->any_text || holds_text(line);
    if (is_comment(line, reading.comment_characters)) {
      ++progress->comment_lines;
      continue;
    }
    CoordinateNotes notes;
    const PointFault fault = read_point_as(line, field, point_reading, record, &notes);
    // A missing number is reported with its field's text, taken from the X or Y column that
    // failed.
    if (fault == PointFault::x_no_number || fault == PointFault::y_no_number) {
      set_field_fault(progress, fault_of(fault), number, line,
                      fault == PointFault::x_no_number ? reading.x_column : reading.y_column,
                      field);
      return ListStep::fault;
    }
    if (fault != PointFault::none) {
      set_fault(progress, fault_of(fault), number);
      return ListStep::fault;
    }
    // A point whose X or Y field held no number is still returned. Only the first such line is
    // recorded, along with the count.
    if (!notes.x_number || !notes.y_number) {
      if (progress->no_number_lines++ == 0) progress->first_no_number_line = number;
      // A table's header among the first of them tells what the list is.
      if (progress->table_header_line == 0 && progress->no_number_lines <= header_search_lines &&
          looks_like_table_header(line, &progress->row))
        progress->table_header_line = number;
    }
    // A unit after a value other than the list's: an error with --strict,
    // as other text is; otherwise counted for a warning.
    const bool x_mismatch = notes.x_tail == NumberTail::unit && notes.x_unit != reading.unit;
    const bool y_mismatch = notes.y_tail == NumberTail::unit && notes.y_unit != reading.unit;
    const bool x_other = x_mismatch || notes.x_tail == NumberTail::other_text;
    const bool y_other = y_mismatch || notes.y_tail == NumberTail::other_text;
    // With numbers required, a unit that differs from the list's is a fault, as other trailing
    // text is. X is reported ahead of Y when both have one.
    if (reading.numbers_required && (x_other || y_other)) {
      set_field_fault(progress,
                      x_other ? ListFaultKind::x_text_after : ListFaultKind::y_text_after, number,
                      line, x_other ? reading.x_column : reading.y_column, field);
      return ListStep::fault;
    }
    // Without --strict, mismatches are only counted. The first line and the unit found there are
    // kept for the warning.
    if (x_mismatch || y_mismatch) {
      if (progress->unit_mismatches++ == 0) {
        progress->first_unit_mismatch_line = number;
        progress->mismatched_unit = x_mismatch ? notes.x_unit : notes.y_unit;
      }
    }
    // Only when an offset is given are X and Y read again and moved.
    if (reading.offset && !move_listed_point(line, field, reading, number, progress, record))
      return ListStep::fault;
    if (reading.size_column > 0) {
      const std::size_t length =
          CopyLineField(line, reading.size_column, field, line_buffer_size);
      // A size field that filled the whole buffer may be cut, so it is passed as length 0.
      if (!read_point_size(field, length < line_buffer_size ? length : 0, false, number,
                           progress))
        return ListStep::fault;
    }
    // The extent grows only with points that are returned; faults return before this.
    note_extent(progress, *record);
    return ListStep::point;
  }
}
