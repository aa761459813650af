#include "input/list_reading.h"

#include <cstring>

#include "fields/characters.h"
#include "fields/fields.h"
#include "input/general_road.h"
#include "input/number_text.h"
#include "input/offset_scaling.h"
#include "input/size_cells.h"
#include "input/unit_words.h"

namespace {

constexpr std::uint64_t look_ahead_bytes = 64 * 1024;
constexpr std::uint64_t header_search_lines = 64;

bool holds_text(const char *line) {
  for (const char *p = line; *p != '\0'; ++p)
    if (!is_white_space(*p)) return true;
  return false;
}

void set_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t line) {
  progress->fault.kind = kind;
  progress->fault.line = line;
  progress->fault.column[0] = '\0';
  progress->fault.text[0] = '\0';
  progress->fault.text_cut = false;
  progress->fault.expected = progress->fault.found = 0;
}

void set_fault_text(ListProgress *progress, const char *text, std::size_t length) {
  ListFault &fault = progress->fault;
  fault.text_cut = length >= sizeof fault.text;
  if (fault.text_cut) length = sizeof fault.text - 1;
  std::memcpy(fault.text, text, length);
  fault.text[length] = '\0';
}

// A fault about field `column` of `line`, shown with the field's text
// (none when it does not fit `field`).
void set_field_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t number,
                     const char *line, std::int32_t column, char *field) {
  set_fault(progress, kind, number);
  const std::size_t length = CopyLineField(line, column, field, line_buffer_size);
  set_fault_text(progress, field, length < line_buffer_size ? length : 0);
}

void note_extent(ListProgress *progress, const PointRecord &record) {
  const std::int32_t x = plot_units(record.x), y = plot_units(record.y);
  if (progress->points == 0) {
    progress->min_x = progress->max_x = x;
    progress->min_y = progress->max_y = y;
  } else {
    if (x < progress->min_x) progress->min_x = x;
    if (x > progress->max_x) progress->max_x = x;
    if (y < progress->min_y) progress->min_y = y;
    if (y > progress->max_y) progress->max_y = y;
  }
  ++progress->points;
}

bool is_comment(const char *line, const char *characters) {
  const char first = *FirstLineField(line);
  return first != '\0' && characters != nullptr && std::strchr(characters, first) != nullptr;
}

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

// The unit the list is in takes `unit`, said by `source` on `line`: the
// first to say it sets it; a later one that differs is a conflict.
bool agree_on_unit(ListProgress *progress, LengthUnit unit, const char *source,
                   std::uint64_t line) {
  if (!progress->unit_known) {
    progress->unit_known = true;
    progress->unit = unit;
    return true;
  }
  if (progress->unit == unit) return true;
  set_fault(progress, ListFaultKind::unit_conflict, line);
  set_fault_text(progress, source, std::strlen(source));
  std::strncat(progress->fault.text, unit_name(unit), 8);
  std::strncat(progress->fault.text, ", but the list is read in ", 32);
  std::strncat(progress->fault.text, unit_name(progress->unit), 8);
  return false;
}

// The size cell of the point read on `line`: its diameter into
// progress->point_size, or the fault.
bool read_point_size(const char *text, std::size_t length, bool decimal_comma,
                     std::uint64_t line, ListProgress *progress) {
  const LengthUnit unit = progress->unit_known ? progress->unit : LengthUnit::millimetre;
  std::int64_t nanometres = 0;
  const SizeCell cell = read_size_cell(text, length, unit, decimal_comma, &nanometres);
  ListFaultKind kind = ListFaultKind::none;
  switch (cell) {
    case SizeCell::empty:
      progress->point_size = 0;
      return true;
    case SizeCell::ok:
      progress->point_size = nanometres;
      return true;
    case SizeCell::no_decimal:
      kind = ListFaultKind::size_no_decimal;
      break;
    case SizeCell::not_positive:
      kind = ListFaultKind::size_not_positive;
      break;
    case SizeCell::too_precise:
      kind = ListFaultKind::size_too_precise;
      break;
    case SizeCell::too_large:
      kind = ListFaultKind::size_too_large;
      break;
  }
  set_fault(progress, kind, line);
  if (progress->size_index >= 0 && progress->header_found)
    std::memcpy(progress->fault.column, progress->size_column_name, column_name_size);
  set_fault_text(progress, text, length);
  return false;
}

// A coordinate with the offset added, exactly; false with the fault set.
bool offset_coordinate(const ScannedNumber &number, LengthUnit unit, const ListReading &reading,
                       bool is_x, std::uint64_t line, ListProgress *progress,
                       std::int32_t *units) {
  if (number.kind != NumberKind::finite) {
    set_fault(progress, is_x ? ListFaultKind::x_not_finite : ListFaultKind::y_not_finite, line);
    return false;
  }
  const LengthUnit offset_unit = progress->unit_known ? progress->unit : reading.unit;
  const PlotUnitsResult result =
      scale_with_offset(number.decimal, unit, is_x ? reading.offset_x : reading.offset_y,
                        offset_unit, reading.coordinate_unit, units);
  if (result == PlotUnitsResult::ok) return true;
  set_fault(progress, is_x ? ListFaultKind::x_out_of_range : ListFaultKind::y_out_of_range, line);
  return false;
}

// A point of the default list moved by the offset: X and Y read again
// from their fields, the offset added to their exact values.
bool move_listed_point(const char *line, char *field, const ListReading &reading,
                       std::uint64_t number, ListProgress *progress, PointRecord *record) {
  CopyLineField(line, reading.x_column, field, line_buffer_size);
  const ScannedNumber x = scan_number(field);
  CopyLineField(line, reading.y_column, field, line_buffer_size);
  const ScannedNumber y = scan_number(field);
  record->x = coordinate_of_units(0);
  record->y = coordinate_of_units(0);
  return offset_coordinate(x, reading.unit, reading, true, number, progress, &record->x.units) &&
         offset_coordinate(y, reading.unit, reading, false, number, progress, &record->y.units);
}

// 1. A line of the default list.
ListStep next_listed_point(InputStream *in, char *line, char *field, const ListReading &reading,
                           ListProgress *progress, PointRecord *record) {
  const PointReading point_reading{reading.x_column,        reading.y_column,
                                   reading.third_column,    reading.unit,
                                   reading.coordinate_unit, reading.numbers_required};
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
    if (is_comment(line, reading.comment_characters)) {
      ++progress->comment_lines;
      continue;
    }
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
      return ListStep::fault;
    }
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
    if (reading.numbers_required && (x_other || y_other)) {
      set_field_fault(progress,
                      x_other ? ListFaultKind::x_text_after : ListFaultKind::y_text_after, number,
                      line, x_other ? reading.x_column : reading.y_column, field);
      return ListStep::fault;
    }
    if (x_mismatch || y_mismatch) {
      if (progress->unit_mismatches++ == 0) {
        progress->first_unit_mismatch_line = number;
        progress->mismatched_unit = x_mismatch ? notes.x_unit : notes.y_unit;
      }
    }
    if (reading.offset && !move_listed_point(line, field, reading, number, progress, record))
      return ListStep::fault;
    if (reading.size_column > 0) {
      const std::size_t length =
          CopyLineField(line, reading.size_column, field, line_buffer_size);
      if (!read_point_size(field, length < line_buffer_size ? length : 0, false, number,
                           progress))
        return ListStep::fault;
    }
    note_extent(progress, *record);
    return ListStep::point;
  }
}

// The size column of a table, by name or number, from the header line
// split in progress->row.
bool find_size_column(const ListReading &reading, std::uint64_t number, ListProgress *progress) {
  progress->size_index = -1;
  if (reading.size_name != nullptr) {
    progress->size_index = find_named_column(progress->row, reading.size_name);
  } else if (reading.size_column > 0) {
    progress->size_index = reading.size_column - 1;
    if (progress->size_index >= progress->header.field_count) progress->size_index = -1;
  } else {
    return true;
  }
  if (progress->size_index < 0) {
    set_fault(progress, ListFaultKind::size_column_missing, number);
    if (reading.size_name != nullptr)
      set_fault_text(progress, reading.size_name, std::strlen(reading.size_name));
    progress->fault.expected = reading.size_column;
    progress->fault.found = progress->header.field_count;
    return false;
  }
  const FieldText &name = progress->row.fields[progress->size_index];
  const std::size_t length =
      name.length < column_name_size - 1 ? name.length : column_name_size - 1;
  std::memcpy(progress->size_column_name, name.text, length);
  progress->size_column_name[length] = '\0';
  return true;
}

// 2. A table: the header first.
bool find_header(InputStream *in, char *line, const ListReading &reading,
                 ListProgress *progress) {
  const HeaderSearch search{reading.separator,
                            reading.x_name,
                            reading.y_name,
                            reading.x_name != nullptr ? 0 : reading.x_column,
                            reading.x_name != nullptr ? 0 : reading.y_column,
                            0};
  for (;;) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    if (in->line_number == lines_before) {
      set_fault(progress, ListFaultKind::no_header, in->line_number);
      return false;
    }
    const std::uint64_t number = in->line_number;
    progress->any_text = progress->any_text || holds_text(line);
    if (read_table_header(line, search, &progress->row, &progress->header)) {
      progress->header_found = true;
      progress->header_line = number;
      const TableHeader &header = progress->header;
      const std::int32_t last = header.x_index > header.y_index ? header.x_index : header.y_index;
      if (last >= header.field_count) {
        set_fault(progress, ListFaultKind::column_missing, number);
        progress->fault.expected = last + 1;
        progress->fault.found = header.field_count;
        return false;
      }
      if (reading.side != BoardSide::any && header.side_index < 0) {
        set_fault(progress, ListFaultKind::no_side_column, number);
        return false;
      }
      if (header.units_differ) {
        set_fault(progress, ListFaultKind::unit_conflict, number);
        set_fault_text(progress, "the X and Y columns name different units", 40);
        return false;
      }
      if (header.has_unit && !agree_on_unit(progress, header.unit, "the header says ", number))
        return false;
      if (!find_size_column(reading, number, progress)) return false;
      if (reading.components) {
        progress->component_columns = find_component_columns(progress->row);
        if (progress->component_columns.designator < 0) {
          set_fault(progress, ListFaultKind::no_designator_column, number);
          return false;
        }
      }
      return true;
    }
    ++progress->preamble_lines;
    LengthUnit unit;
    if (unit_of_units_line(line, &unit) &&
        !agree_on_unit(progress, unit, "this units line says ", number))
      return false;
  }
}

// A value of a table's X or Y column: a number, a decimal comma where the
// separator is not a comma, a unit after it. Copied into `field` to be
// read. False with the fault set when it is none of this.
bool read_table_value(const FieldText &cell, const ListReading &reading, bool is_x,
                      std::uint64_t number, char *field, ListProgress *progress,
                      std::int32_t *units, bool negate = false) {
  const TableHeader &header = progress->header;
  std::size_t commas = 0, points = 0;
  for (std::size_t i = 0; i < cell.length; ++i) {
    commas += cell.text[i] == ',';
    points += cell.text[i] == '.';
  }
  const auto fail = [&](ListFaultKind kind) {
    set_fault(progress, kind, number);
    std::memcpy(progress->fault.column, is_x ? header.x_name : header.y_name, column_name_size);
    set_fault_text(progress, cell.text, cell.length);
    return false;
  };
  if (commas != 0 && (header.separator == TableSeparator::comma || commas > 1 || points != 0))
    return fail(ListFaultKind::grouped_number);
  std::memcpy(field, cell.text, cell.length);
  field[cell.length] = '\0';
  if (commas == 1) *std::strchr(field, ',') = '.';
  const char *end = field;
  ScannedNumber value = scan_number_at(field, &end);
  // A bottom part's X given negated, as seen through the board.
  if (negate) {
    value.negative = !value.negative;
    value.decimal.negative = !value.decimal.negative;
  }
  if (!starts_with_number(field)) return fail(is_x ? ListFaultKind::x_no_number : ListFaultKind::y_no_number);
  LengthUnit unit = progress->unit_known ? progress->unit : LengthUnit::millimetre;
  LengthUnit suffix = unit;
  const NumberTail tail = read_number_tail(end, field + cell.length, &suffix);
  if (tail == NumberTail::other_text)
    return fail(is_x ? ListFaultKind::x_text_after : ListFaultKind::y_text_after);
  if (tail == NumberTail::unit) {
    if (progress->unit_known && suffix != progress->unit) {
      fail(ListFaultKind::unit_conflict);
      set_fault_text(progress, "a value says ", 13);
      std::strncat(progress->fault.text, unit_name(suffix), 8);
      std::strncat(progress->fault.text, ", but the list is read in ", 32);
      std::strncat(progress->fault.text, unit_name(progress->unit), 8);
      return false;
    }
    unit = suffix;
  }
  if (reading.offset)
    return offset_coordinate(value, unit, reading, is_x, number, progress, units) ||
           fail(progress->fault.kind);
  const PlotUnitsResult result = scale_coordinate(value, unit, reading.coordinate_unit, units);
  if (result == PlotUnitsResult::ok) return true;
  if (result == PlotUnitsResult::out_of_range)
    return fail(is_x ? ListFaultKind::x_out_of_range : ListFaultKind::y_out_of_range);
  return fail(is_x ? ListFaultKind::x_not_finite : ListFaultKind::y_not_finite);
}

bool is_table_comment(const char *line, const char *characters) {
  const char *p = line;
  while (is_space_or_tab(*p)) ++p;
  return *p == '#' || (*p != '\0' && characters != nullptr && std::strchr(characters, *p));
}

// The cells of a part for the component layer; false with the fault set.
bool read_component(const TableRow &row, bool decimal_comma, bool bottom,
                    const ListReading &reading, std::uint64_t number, ListProgress *progress) {
  const ComponentColumns &columns = progress->component_columns;
  ComponentCells &part = progress->component;
  const auto cell = [&row](std::int32_t index) {
    return index >= 0 && index < row.count ? row.fields[index] : FieldText{"", 0};
  };
  part.designator = cell(columns.designator);
  part.value = cell(columns.value);
  part.footprint = cell(columns.footprint);
  part.package = cell(columns.package);
  bool named = false;
  for (std::size_t i = 0; i < part.designator.length && !named; ++i)
    named = !is_space_or_tab(part.designator.text[i]) &&
            static_cast<unsigned char>(part.designator.text[i]) >= 0x20;
  if (!named) {
    set_fault(progress, ListFaultKind::no_designator, number);
    return false;
  }
  const FieldText rotation = cell(columns.rotation);
  const RotationCell read = read_rotation_cell(rotation, decimal_comma, bottom,
                                               reading.bottom_rotation, &part.rotation);
  part.has_rotation = read == RotationCell::ok;
  if (read == RotationCell::no_decimal) {
    set_fault(progress, ListFaultKind::rotation_no_decimal, number);
    set_fault_text(progress, rotation.text, rotation.length);
    return false;
  }
  return true;
}

// 3. A table's rows.
ListStep next_table_point(InputStream *in, char *line, char *field, const ListReading &reading,
                          ListProgress *progress, PointRecord *record) {
  if (!progress->header_found && !find_header(in, line, reading, progress))
    return ListStep::fault;
  const TableHeader &header = progress->header;
  TableRow &row = progress->row;
  for (;;) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    if (in->line_number == lines_before) break;
    const std::uint64_t number = in->line_number;
    if (!holds_text(line)) {
      ++progress->empty_lines;
      continue;
    }
    progress->any_text = true;
    if (is_table_comment(line, reading.comment_characters)) {
      ++progress->comment_lines;
      LengthUnit unit;
      if (unit_of_units_line(line, &unit) &&
          !agree_on_unit(progress, unit, "this comment says ", number))
        return ListStep::fault;
      continue;
    }
    split_table_row(line, header.separator, false, &row);
    bool all_empty = true;
    for (std::int32_t i = 0; i < row.count && all_empty; ++i) all_empty = row.fields[i].length == 0;
    if (all_empty) {
      ++progress->empty_lines;
      continue;
    }
    const std::int32_t last = header.x_index > header.y_index ? header.x_index : header.y_index;
    const bool aligned = header.separator == TableSeparator::blanks;
    if (aligned ? row.count <= last || row.count > header.field_count
                : row.count != header.field_count) {
      set_fault(progress, ListFaultKind::field_count, number);
      progress->fault.expected = header.field_count;
      progress->fault.found = row.count;
      return ListStep::fault;
    }
    if (reading.side != BoardSide::any) {
      const FieldText empty{"", 0};
      const FieldText &cell =
          header.side_index < row.count ? row.fields[header.side_index] : empty;
      const BoardSide side = side_of_cell(cell, header.side_is_mirror);
      if (side == BoardSide::any) {
        set_fault(progress, ListFaultKind::unknown_side, number);
        set_fault_text(progress, cell.text, cell.length);
        return ListStep::fault;
      }
      if (side != reading.side) {
        ++progress->other_side_rows;
        continue;
      }
    }
    record->x = coordinate_of_units(0);
    record->y = coordinate_of_units(0);
    record->third = 0.0;
    const bool bottom = reading.side == BoardSide::bottom;
    if (!read_table_value(row.fields[header.x_index], reading, true, number, field, progress,
                          &record->x.units, bottom && reading.bottom_x == BottomX::negated) ||
        !read_table_value(row.fields[header.y_index], reading, false, number, field, progress,
                          &record->y.units))
      return ListStep::fault;
    if (header.third_index >= 0 && header.third_index < row.count) {
      const FieldText &cell = row.fields[header.third_index];
      std::memcpy(field, cell.text, cell.length);
      field[cell.length] = '\0';
      record->third = read_number(field);
    }
    if (progress->size_index >= 0) {
      const FieldText empty{"", 0};
      const FieldText &cell =
          progress->size_index < row.count ? row.fields[progress->size_index] : empty;
      if (!read_point_size(cell.text, cell.length, header.separator != TableSeparator::comma,
                           number, progress))
        return ListStep::fault;
    }
    if (reading.components && !read_component(row, header.separator != TableSeparator::comma,
                                              bottom, reading, number, progress))
      return ListStep::fault;
    note_extent(progress, *record);
    return ListStep::point;
  }
  progress->end = in->ended_by_ctrl_z ? ListEnd::ctrl_z_byte : ListEnd::end_of_input;
  progress->end_line = in->line_number;
  if (progress->points == 0 && progress->other_side_rows == 0) {
    set_fault(progress, ListFaultKind::no_data_row, in->line_number);
    return ListStep::fault;
  }
  return ListStep::end;
}

}  // namespace

void start_list_reading(ListProgress *progress, const ListReading &reading) {
  progress->points = 0;
  progress->fast_road_points = 0;
  progress->lines_skipped = progress->comment_lines = progress->preamble_lines = 0;
  progress->empty_lines = progress->other_side_rows = 0;
  progress->no_number_lines = progress->first_no_number_line = 0;
  progress->table_header_line = 0;
  progress->unit_mismatches = progress->first_unit_mismatch_line = 0;
  progress->mismatched_unit = LengthUnit::millimetre;
  progress->any_text = false;
  progress->end = ListEnd::end_of_input;
  progress->end_line = 0;
  progress->min_x = progress->max_x = progress->min_y = progress->max_y = 0;
  progress->header_found = false;
  progress->header_line = 0;
  progress->unit_known = reading.unit_given;
  progress->unit = reading.unit;
  progress->point_size = 0;
  progress->size_index = -1;
  progress->size_column_name[0] = '\0';
  set_fault(progress, ListFaultKind::none, 0);
}

ListStep next_list_point(InputStream *in, char *line, char *field, const ListReading &reading,
                         ListProgress *progress, PointRecord *record) {
  const ListStep step = reading.table
                            ? next_table_point(in, line, field, reading, progress, record)
                            : next_listed_point(in, line, field, reading, progress, record);
  if (step == ListStep::end && reading.numbers_required &&
      progress->points + progress->fast_road_points == 0 &&
      !reading.table) {
    set_fault(progress, ListFaultKind::no_point, in->line_number);
    return ListStep::fault;
  }
  return step;
}

bool looks_like_table_header(const char *line, TableRow *scratch) {
  TableHeader header;
  const HeaderSearch search{TableSeparator::guess, nullptr, nullptr, 0, 0, 0};
  return read_table_header(line, search, scratch, &header);
}

TextAfterEnd look_past_list_end(InputStream *in, char *line, const ListProgress &progress,
                                bool regular, TableRow *scratch) {
  TextAfterEnd after{false, 0, false, 0};
  if (!regular || progress.end == ListEnd::end_of_input) return after;
  if (progress.end == ListEnd::ctrl_z_byte) {
    // Text after a Ctrl-Z is read only from a list stored as it is read.
    if (!reads_bytes_as_stored(in)) return after;
    const std::uint64_t line_number = in->line_number;
    in->ended = false;
    move_input_to(in, in->ctrl_z_offset + 1);
    in->line_number = line_number;
  }
  const std::uint64_t start = input_offset(in);
  while (input_offset(in) - start < look_ahead_bytes) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    if (in->line_number == lines_before || in->error != 0) break;
    if (!holds_text(line)) continue;
    if (!after.found) {
      after.found = true;
      after.first_line = in->line_number;
    }
    if (looks_like_table_header(line, scratch)) {
      after.header_found = true;
      after.header_line = in->line_number;
      break;
    }
  }
  return after;
}
