#include "input/list/listed_points.h"

#include <cstring>

#include "fields/fields.h"
#include "input/list/general_road.h"
#include "input/list/line_checks.h"
#include "input/numbers/number_text.h"
#include "input/numbers/unit_words.h"
#include "input/reading/list_progress.h"

bool is_comment_line(const char *line, const char *characters) {
  const char first = *FirstLineField(line);
  return first != '\0' && characters != nullptr && std::strchr(characters, first) != nullptr;
}

namespace {

constexpr std::uint64_t header_search_lines = 64;

ListFaultKind fault_of(PointFault fault) {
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

// A point of the default list moved by the offset or scaled: X and Y as
// the general road scanned them, the offset added to their exact values.
bool move_listed_point(const CoordinateNotes &notes, const ListReading &reading,
                       std::uint64_t number, ListProgress *progress, PointRecord *record) {
  std::int32_t x_units = 0, y_units = 0;
  const bool read =
      offset_coordinate(notes.x_read, reading.unit, reading, true, number, progress, &x_units) &&
      offset_coordinate(notes.y_read, reading.unit, reading, false, number, progress, &y_units);
  record->x = coordinate_of_units(x_units);
  record->y = coordinate_of_units(y_units);
  return read;
}

// Counts `number` in the notice; the first keeps the text, if any.
void notice_line(LineNotice *notice, std::uint64_t number, const char *text = "",
                 bool y_field = false) {
  if (notice->lines++ != 0) return;
  notice->first_line = number;
  notice->y_field = y_field;
  const std::size_t length = std::strlen(text);
  notice->text_cut = length >= sizeof notice->text;
  const std::size_t kept = notice->text_cut ? sizeof notice->text - 1 : length;
  std::memcpy(notice->text, text, kept);
  notice->text[kept] = '\0';
}

// A line cut after its 1024th character: refused when the cut leaves X, Y
// or the size unknown, or with --strict; else noted. False on a fault.
bool check_cut_line(const InputStream &in, const char *line, const ListReading &reading,
                    std::uint64_t number, ListProgress *progress) {
  const struct {
    std::int32_t column;
    const char *name;
  } fields[] = {{reading.x_column, "X"}, {reading.y_column, "Y"}, {reading.size_column, "size"}};
  for (const auto &field : fields) {
    if (field.column <= 0 || cut_spares_field(line, field.column, in.cut)) continue;
    set_fault(progress, ListFaultKind::field_cut, number);
    progress->fault.found = field.column;
    set_fault_text(progress, field.name, std::strlen(field.name));
    return false;
  }
  if (reading.numbers_required) {
    set_fault(progress, ListFaultKind::line_too_long, number);
    return false;
  }
  notice_line(&progress->long_lines, number);
  return true;
}

// A lone CR that joined text inside or before X or Y: refused with
// --strict, else noted. False on a fault.
bool check_joined_line(const InputStream &in, const char *line, const ListReading &reading,
                       std::uint64_t number, ListProgress *progress) {
  std::int32_t last = reading.x_column > reading.y_column ? reading.x_column : reading.y_column;
  if (reading.size_column > last) last = reading.size_column;
  if (!joined_in_fields(line, in.cr_joined_at, last)) return true;
  if (reading.numbers_required) {
    set_fault(progress, ListFaultKind::cr_joins_text, number);
    return false;
  }
  notice_line(&progress->joined_lines, number);
  return true;
}

// The first point lines, until one shows the decimal mark of X and Y:
// decimal commas are refused with --strict, and where a semicolon or a tab
// separates the fields, which leaves no doubt that the commas are decimal
// marks (12,70 read as 12 and 70 would be a wrong board); else noted.
// False on a fault.
bool check_decimal_mark(const char *line, char *field, const ListReading &reading,
                        std::uint64_t number, ListProgress *progress) {
  char shown[sizeof progress->decimal_commas.text];
  const DecimalMarks marks =
      decimal_marks_of(line, reading.x_column, reading.y_column, field, shown, sizeof shown);
  progress->decimal_mark_known =
      marks != DecimalMarks::unknown || ++progress->decimal_mark_lines_read >= decimal_mark_lines;
  if (marks != DecimalMarks::commas) return true;
  if (reading.numbers_required || std::strpbrk(line, ";\t") != nullptr) {
    set_fault(progress, ListFaultKind::decimal_commas, number);
    set_fault_text(progress, shown, std::strlen(shown));
    return false;
  }
  notice_line(&progress->decimal_commas, number, shown);
  return true;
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
    if (line[0] == '\0') {
      progress->end = in->ended_by_ctrl_z        ? ListEnd::ctrl_z_byte
                      : in->last_line_cut_by_nul ? ListEnd::nul_line
                                                 : ListEnd::empty_line;
      progress->end_line = number;
      return ListStep::end;
    }
    progress->any_text = progress->any_text || holds_text(line);
    if (is_comment_line(line, reading.comment_characters)) {
      ++progress->comment_lines;
      continue;
    }
    if (in->line_cut && !check_cut_line(*in, line, reading, number, progress))
      return ListStep::fault;
    if (in->cr_joined_at >= 0 && !check_joined_line(*in, line, reading, number, progress))
      return ListStep::fault;
    if (!progress->decimal_mark_known &&
        !check_decimal_mark(line, field, reading, number, progress))
      return ListStep::fault;
    CoordinateNotes notes;
    const PointFault fault = read_point_as(line, field, point_reading, record, &notes);
    if (fault == PointFault::x_no_number || fault == PointFault::y_no_number) {
      set_field_fault(progress, fault_of(fault), number, line,
                      fault == PointFault::x_no_number ? reading.x_column : reading.y_column,
                      field);
      return ListStep::fault;
    }
    if (fault != PointFault::none) {
      set_fault(progress, fault_of(fault), number);
      if (fault == PointFault::x_out_of_range || fault == PointFault::y_out_of_range)
        progress->fault.in_range_as_mil =
            in_range_as_mil(fault == PointFault::x_out_of_range ? notes.x_read : notes.y_read,
                            reading.unit, reading.coordinate_unit);
      return ListStep::fault;
    }
    if (!notes.x_number || !notes.y_number) {
      // A units line that states another unit than the list is read in:
      // every point would be off by that factor (25.4 for mil against
      // mm).
      LengthUnit stated = reading.unit;
      if (read_units_line(line, &stated) == UnitsLine::unit && stated != reading.unit) {
        set_fault(progress, ListFaultKind::units_line_disagrees, number);
        const char *const name = unit_name(stated);
        set_fault_text(progress, name, std::strlen(name));
        return ListStep::fault;
      }
      if (progress->no_number_lines++ == 0) progress->first_no_number_line = number;
      // A table's header among the first of them tells what the list is.
      if (progress->table_header_line == 0 && progress->no_number_lines <= header_search_lines &&
          looks_like_table_header(line, &progress->row)) {
        progress->table_header_line = number;
        // No line before it held a number: the file is a table, its
        // header and every line above it flashed at 0 as a list.
        if (progress->points + progress->fast_road_points + 1 == progress->no_number_lines) {
          set_fault(progress, ListFaultKind::table_header_in_list, number);
          return ListStep::fault;
        }
      }
    }
    // A unit after a value other than the list's: an error with --strict,
    // as other text is; otherwise counted for a warning.
    const bool x_mismatch = notes.x_tail == NumberTail::unit && notes.x_unit != reading.unit;
    const bool y_mismatch = notes.y_tail == NumberTail::unit && notes.y_unit != reading.unit;
    const bool x_other = x_mismatch || notes.x_tail == NumberTail::other_text;
    const bool y_other = y_mismatch || notes.y_tail == NumberTail::other_text;
    if (reading.numbers_required && (x_other || y_other)) {
      set_field_fault(progress, x_other ? ListFaultKind::x_text_after : ListFaultKind::y_text_after,
                      number, line, x_other ? reading.x_column : reading.y_column, field);
      return ListStep::fault;
    }
    // Other text after a number: the number is read, the rest passed over.
    // In a list of decimal commas, that is what follows each comma.
    if ((notes.x_tail == NumberTail::other_text || notes.y_tail == NumberTail::other_text) &&
        progress->decimal_commas.lines == 0) {
      const bool y_field = notes.x_tail != NumberTail::other_text;
      const std::size_t length = CopyLineField(line, y_field ? reading.y_column : reading.x_column,
                                               field, line_buffer_size);
      notice_line(&progress->text_after, number, length < line_buffer_size ? field : "", y_field);
    }
    if (x_mismatch || y_mismatch) {
      if (progress->unit_mismatches++ == 0) {
        progress->first_unit_mismatch_line = number;
        progress->mismatched_unit = x_mismatch ? notes.x_unit : notes.y_unit;
      }
    }
    if ((reading.offset || reading.scale) &&
        !move_listed_point(notes, reading, number, progress, record))
      return ListStep::fault;
    if (reading.size_column > 0) {
      const std::size_t length = CopyLineField(line, reading.size_column, field, line_buffer_size);
      if (!read_point_size(field, length < line_buffer_size ? length : 0, false, number, progress))
        return ListStep::fault;
    }
    note_extent(progress, *record);
    return ListStep::point;
  }
}
