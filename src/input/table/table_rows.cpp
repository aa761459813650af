#include "input/table/table_rows.h"

#include <cstdio>
#include <cstring>

#include "fields/characters.h"
#include "input/list/general_road.h"
#include "input/numbers/number_text.h"
#include "input/numbers/offset_scaling.h"
#include "input/numbers/unit_words.h"
#include "input/reading/list_progress.h"
#include "input/table/header_hint.h"
#include "input/table/row_shapes.h"

namespace {

// The size column of a table, by name or number, from the header line
// split in progress->header_fields.
bool find_size_column(const ListReading &reading, std::uint64_t number, ListProgress *progress) {
  progress->size_index = -1;
  if (reading.size_name != nullptr) {
    progress->size_index = find_named_column(progress->header_fields, reading.size_name);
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
  const FieldText &name = progress->header_fields.fields[progress->size_index];
  const std::size_t length =
      name.length < column_name_size - 1 ? name.length : column_name_size - 1;
  std::memcpy(progress->size_column_name, name.text, length);
  progress->size_column_name[length] = '\0';
  return true;
}

// A units line of the preamble or a comment: the unit it gives agrees
// with the list's or sets it; one that gives none the program reads is
// refused, unless --units says the unit. A line of the preamble may also
// be a title that gives the unit in parentheses ("Report (mm)"). False
// with the fault set.
bool take_units_line(const char *line, const ListReading &reading, const char *says,
                     std::uint64_t number, ListProgress *progress, bool preamble = false) {
  LengthUnit unit;
  const UnitsLine said = read_units_line(line, &unit);
  if (said == UnitsLine::unit)
    return agree_on_unit(progress, unit, UnitSource::units_line, says, number);
  if (said == UnitsLine::none && preamble && read_title_unit(line, &unit))
    return agree_on_unit(progress, unit, UnitSource::units_line, "this title says ", number);
  if (said == UnitsLine::none || reading.unit_given) return true;
  set_fault(progress, ListFaultKind::units_line_unreadable, number);
  const char *start = line;
  while (is_space_or_tab(*start)) ++start;
  std::size_t length = std::strlen(start);
  while (length > 0 && is_space_or_tab(start[length - 1])) --length;
  set_fault_text(progress, start, length);
  return false;
}

// The columns a row is read for, those that must hold a value first; at
// most max_wanted_columns, one of each kind.
void note_wanted_columns(const ListReading &reading, ListProgress *progress) {
  const TableHeader &header = progress->header;
  progress->wanted_count = 0;
  const auto want = [progress](std::int32_t index, bool required) {
    if (index >= 0 && index < progress->header.field_count &&
        progress->wanted_count < max_wanted_columns)
      progress->wanted[progress->wanted_count++] = WantedColumn{index, required};
  };
  want(header.x_index, true);
  want(header.y_index, true);
  if (reading.side != BoardSide::any) want(header.side_index, true);
  if (reading.components) want(progress->component_columns.designator, true);
  want(progress->size_index, false);
  if (reading.components) {
    const ComponentColumns &columns = progress->component_columns;
    want(columns.rotation, false);
    want(columns.value, false);
    want(columns.footprint, false);
    want(columns.package, false);
  }
}

// An aligned row of another field count than the header: its cells taken
// by place, or the fault that leaves one unclear.
bool place_row_cells(const char *line, std::uint64_t number, ListProgress *progress) {
  TableRow &row = progress->row;
  const std::int32_t fields = row.count;
  const PlacedCells placed =
      place_aligned_cells(progress->header_fields, progress->header.has_tab, line, progress->wanted,
                          progress->wanted_count, &row);
  if (placed.fault == PlacedFault::none) return true;
  ListFault &fault = progress->fault;
  switch (placed.fault) {
    case PlacedFault::no_value:
      set_fault(progress, ListFaultKind::cell_missing, number);
      break;
    case PlacedFault::two_values:
      set_fault(progress, ListFaultKind::cells_doubled, number);
      copy_name(placed.other_value, fault.other);
      break;
    case PlacedFault::straddles:
      set_fault(progress, ListFaultKind::cell_straddles, number);
      copy_name(progress->header_fields.fields[placed.other_column], fault.other);
      break;
    case PlacedFault::unaligned:
      set_fault(progress, ListFaultKind::cell_unaligned, number);
      break;
    case PlacedFault::tabs:
    case PlacedFault::none:
      set_fault(progress, ListFaultKind::aligned_tabs, number);
      break;
  }
  if (placed.column >= 0) copy_name(progress->header_fields.fields[placed.column], fault.column);
  set_fault_text(progress, placed.value.text, placed.value.length);
  fault.expected = progress->header.field_count;
  fault.found = fields;
  return false;
}

// A row of blank-separated text: read by index where the header's count of
// fields and the table's alignment allow, else by place. False with the
// fault set, or with none for a row of another field count read by index.
bool take_aligned_cells(const char *line, std::uint64_t number, ListProgress *progress) {
  const TableHeader &header = progress->header;
  const TableRow &row = progress->row;
  const auto under_names = [&]() {
    return cells_stand_under_names(progress->header_fields, header.has_tab, line, progress->wanted,
                                   progress->wanted_count, row);
  };
  if (row.count == header.field_count) {
    // Tabs leave places unclear: such a row is read by index, as always.
    if (header.has_tab || std::strchr(line, '\t') != nullptr) return true;
    if (progress->alignment == TableAlignment::unknown)
      progress->alignment = cells_line_up_with_names(progress->header_fields, progress->wanted,
                                                     progress->wanted_count, row)
                                ? TableAlignment::aligned
                                : TableAlignment::not_aligned;
    const bool placed = under_names();
    // In an aligned table, an empty cell and a value with a blank in one
    // row keep the count but move the cells between them.
    if (placed || progress->alignment != TableAlignment::aligned) return true;
  } else if (progress->alignment == TableAlignment::not_aligned) {
    const std::int32_t last = header.x_index > header.y_index ? header.x_index : header.y_index;
    return row.count > last && row.count < header.field_count;
  }
  return place_row_cells(line, number, progress);
}

// The header line, and what it must hold for the options given.
bool find_header(InputStream *in, char *line, const ListReading &reading, ListProgress *progress) {
  const HeaderSearch search{.separator = reading.separator,
                            .x_name = reading.x_name,
                            .y_name = reading.y_name,
                            .x_column = reading.x_name != nullptr ? 0 : reading.x_column,
                            .y_column = reading.x_name != nullptr ? 0 : reading.y_column};
  start_header_hint(&progress->hint);
  for (;;) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, line);
    if (in->line_number == lines_before) {
      // A plain list takes none of the options that need a table.
      settle_header_hint(&progress->hint, reading.x_name == nullptr &&
                                              reading.side == BoardSide::any &&
                                              reading.side_name == nullptr && !reading.components &&
                                              reading.size_name == nullptr &&
                                              reading.separator == TableSeparator::guess);
      set_fault(progress, ListFaultKind::no_header, in->line_number);
      return false;
    }
    const std::uint64_t number = in->line_number;
    progress->any_text = progress->any_text || holds_text(line);
    // --skip: the header is looked for after the lines skipped. A units
    // line among them still counts: skipping a preamble must not change
    // the unit the file says.
    const bool skipped = number <= static_cast<std::uint64_t>(reading.skip_lines);
    if (!skipped && read_table_header(line, search, &progress->header_fields, &progress->header)) {
      progress->header_found = true;
      progress->header_line = number;
      const TableHeader &header = progress->header;
      if (header.other_x_index >= 0) {
        set_fault(progress, ListFaultKind::two_xy_pairs, number);
        copy_name(progress->header_fields.fields[header.x_index], progress->fault.column);
        copy_name(progress->header_fields.fields[header.other_x_index], progress->fault.other);
        return false;
      }
      const std::int32_t last = header.x_index > header.y_index ? header.x_index : header.y_index;
      if (last >= header.field_count) {
        set_fault(progress, ListFaultKind::column_missing, number);
        progress->fault.expected = last + 1;
        progress->fault.found = header.field_count;
        return false;
      }
      if (reading.side_name != nullptr) {
        progress->header.side_index = find_named_column(progress->header_fields, reading.side_name);
        progress->header.side_is_mirror = false;
        if (progress->header.side_index < 0) {
          set_fault(progress, ListFaultKind::side_column_missing, number);
          set_fault_text(progress, reading.side_name, std::strlen(reading.side_name));
          return false;
        }
      }
      // No side name: the first row's values tell the side column.
      progress->side_by_values = progress->header.side_index < 0;
      // --units says the unit where a name's does not read as one.
      if (header.unknown_unit_column[0] != '\0' && !reading.unit_given) {
        set_fault(progress, ListFaultKind::column_unit_unknown, number);
        std::memcpy(progress->fault.column, header.unknown_unit_column, column_name_size);
        set_fault_text(progress, header.unknown_unit, std::strlen(header.unknown_unit));
        return false;
      }
      if (header.units_differ) {
        set_fault(progress, ListFaultKind::unit_conflict, number);
        set_fault_text(progress, "the X and Y columns name different units", 40);
        return false;
      }
      if (header.has_unit &&
          !agree_on_unit(progress, header.unit, UnitSource::header, "the header says ", number))
        return false;
      if (!find_size_column(reading, number, progress)) return false;
      if (reading.components) {
        progress->component_columns = find_component_columns(progress->header_fields);
        if (progress->component_columns.designator < 0) {
          set_fault(progress, ListFaultKind::no_designator_column, number);
          return false;
        }
      }
      note_wanted_columns(reading, progress);
      return true;
    }
    if (!skipped) {
      note_header_hint(line, number, reading.comment_characters, &progress->hint, &progress->row);
      // --separator that splits no header: the line that is one by its own.
      if (search.separator != TableSeparator::guess && progress->hint.other_separator_line == 0) {
        HeaderSearch guessed = search;
        guessed.separator = TableSeparator::guess;
        TableHeader other;
        if (read_table_header(line, guessed, &progress->row, &other)) {
          progress->hint.other_separator_line = number;
          progress->hint.other_separator = other.separator;
        }
      }
    }
    ++(skipped ? progress->lines_skipped : progress->preamble_lines);
    if (!take_units_line(line, reading, "this units line says ", number, progress, true))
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
  if (!starts_with_number(field))
    return fail(is_x ? ListFaultKind::x_no_number : ListFaultKind::y_no_number);
  LengthUnit suffix = LengthUnit::millimetre;
  const NumberTail tail = read_number_tail(end, field + cell.length, &suffix);
  if (tail == NumberTail::other_text)
    return fail(is_x ? ListFaultKind::x_text_after : ListFaultKind::y_text_after);
  // The first value read fixes the unit where nothing said it before:
  // its own, or millimetres for a number without one. A number without a
  // unit after values that gave theirs is in no unit the table says.
  if (tail == NumberTail::unit) {
    if (!agree_on_unit(progress, suffix, UnitSource::values, "a value says ", number)) return false;
  } else if (!progress->unit_known) {
    progress->unit_known = true;
    progress->unit = LengthUnit::millimetre;
    progress->unit_source = UnitSource::plain_values;
    progress->unit_line = number;
  } else if (progress->unit_source == UnitSource::values) {
    return fail(ListFaultKind::unit_missing);
  }
  const LengthUnit unit = progress->unit;
  if (reading.offset || reading.scale)
    return offset_coordinate(value, unit, reading, is_x, number, progress, units) ||
           fail(progress->fault.kind);
  const PlotUnitsResult result = scale_coordinate(value, unit, reading.coordinate_unit, units);
  if (result == PlotUnitsResult::ok) return true;
  if (result == PlotUnitsResult::out_of_range) {
    fail(is_x ? ListFaultKind::x_out_of_range : ListFaultKind::y_out_of_range);
    progress->fault.in_range_as_mil = in_range_as_mil(value, unit, reading.coordinate_unit);
    return false;
  }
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
  const RotationCell read =
      read_rotation_cell(rotation, decimal_comma, bottom, reading.bottom_rotation, &part.rotation);
  part.has_rotation = read == RotationCell::ok;
  if (read == RotationCell::no_decimal) {
    set_fault(progress, ListFaultKind::rotation_no_decimal, number);
    set_fault_text(progress, rotation.text, rotation.length);
    return false;
  }
  return true;
}

}  // namespace

ListStep next_table_point(InputStream *in, char *line, char *field, const ListReading &reading,
                          ListProgress *progress, PointRecord *record) {
  if (!progress->header_found && !find_header(in, line, reading, progress)) return ListStep::fault;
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
      const CommentedRow commented = read_commented_row(line, header, field, &row);
      if (commented != CommentedRow::part) {
        ++progress->comment_lines;
        if (commented == CommentedRow::numbered_comment && progress->numbered_comments++ == 0)
          progress->first_numbered_comment = number;
        if (!take_units_line(line, reading, "this comment says ", number, progress))
          return ListStep::fault;
        continue;
      }
    }
    split_table_row(line, header.separator, &row);
    bool all_empty = true;
    for (std::int32_t i = 0; i < row.count && all_empty; ++i) all_empty = row.fields[i].length == 0;
    if (all_empty) {
      ++progress->empty_lines;
      continue;
    }
    if (header.separator != TableSeparator::blanks && row.count != header.field_count)
      fit_row_to_header(line, number, progress);
    if (header.separator != TableSeparator::blanks ? row.count != header.field_count
                                                   : !take_aligned_cells(line, number, progress)) {
      if (progress->fault.kind == ListFaultKind::none) {
        set_fault(progress, ListFaultKind::field_count, number);
        progress->fault.expected = header.field_count;
        progress->fault.found = row.count;
        int quotes = 0;
        for (const char *c = line; *c != '\0'; ++c) quotes += *c == '"' ? 1 : 0;
        std::snprintf(progress->fault.other, sizeof progress->fault.other, "%d", quotes);
      }
      return ListStep::fault;
    }
    if (progress->side_by_values) {
      progress->side_by_values = false;
      if (!find_side_by_values(row, reading, number, progress)) return ListStep::fault;
    }
    if (reading.side == BoardSide::any && header.side_index >= 0 && header.side_index < row.count) {
      // Without --side every row is flashed; its side only counted.
      const BoardSide side = side_of_cell(row.fields[header.side_index], header.side_is_mirror);
      progress->top_rows += side == BoardSide::top ? 1 : 0;
      progress->bottom_rows += side == BoardSide::bottom ? 1 : 0;
    }
    if (reading.side != BoardSide::any) {
      const FieldText empty{"", 0};
      const FieldText &cell = header.side_index < row.count ? row.fields[header.side_index] : empty;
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
    std::int32_t x_units = 0, y_units = 0;
    record->third = 0.0;
    const bool bottom = reading.side == BoardSide::bottom;
    if (!read_table_value(row.fields[header.x_index], reading, true, number, field, progress,
                          &x_units, bottom && reading.bottom_x == BottomX::negated) ||
        !read_table_value(row.fields[header.y_index], reading, false, number, field, progress,
                          &y_units))
      return ListStep::fault;
    record->x = coordinate_of_units(x_units);
    record->y = coordinate_of_units(y_units);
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
