/*
 * Records what reading the point list has found in a ListProgress: the current fault with its
 * kind, line and quoted text, the extent of the points in plot units, the one length unit the list
 * is read in and where that unit came from, and the point size. The readers call these helpers
 * line by line, and all of them share that one ListProgress. set_fault must come first for any
 * fault, because it clears every detail, and callers fill in text or a column name only after it.
 * Coordinates go through offset_coordinate, which applies the reading's offset and, if asked, its
 * scale before they become plot units.
 */
#include "input/reading/list_progress.h"

#include <cstdio>
#include <cstring>

#include "fields/characters.h"
#include "fields/fields.h"
#include "input/numbers/offset_scaling.h"
#include "input/numbers/size_cells.h"
#include "input/numbers/unit_words.h"

// Stops at the first character that is not white space, so an empty line or one of only blanks
// gives false.
bool holds_text(const char *line) {
  for (const char *p = line; *p != '\0'; ++p)
    if (!is_white_space(*p)) return true;
  return false;
}

// Every detail field is cleared, so no column, text or count from an earlier fault stays with the
// new one.
void set_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t line) {
  progress->fault.kind = kind;
  progress->fault.line = line;
  progress->fault.column[0] = '\0';
  progress->fault.text[0] = '\0';
  progress->fault.text_cut = false;
  progress->fault.other[0] = '\0';
  progress->fault.expected = progress->fault.found = 0;
  progress->fault.in_range_as_mil = false;
}

// Keeps at most sizeof text - 1 bytes and always ends them with a null; with a 10-byte buffer, a
// 15-character field keeps 9 characters and sets text_cut.
void set_fault_text(ListProgress *progress, const char *text, std::size_t length) {
  ListFault &fault = progress->fault;
  fault.text_cut = length >= sizeof fault.text;
  if (fault.text_cut) length = sizeof fault.text - 1;
  std::memcpy(fault.text, text, length);
  fault.text[length] = '\0';
}

void set_field_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t number,
                     const char *line, std::int32_t column, char *field) {
  set_fault(progress, kind, number);
  const std::size_t length = CopyLineField(line, column, field, line_buffer_size);
  // A copied length of line_buffer_size or more leaves the fault text empty instead of quoting the
  // field.
  set_fault_text(progress, field, length < line_buffer_size ? length : 0);
}

// Extent is kept in plot units, not in the record's own units.
void note_extent(ListProgress *progress, const PointRecord &record) {
  const std::int32_t x = plot_units(record.x), y = plot_units(record.y);
  // While points is zero the minimum and maximum fields hold nothing valid, so the first point
  // sets both ends of each range.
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

bool agree_on_unit(ListProgress *progress, LengthUnit unit, UnitSource source, const char *says,
                   std::uint64_t line) {
  // The first unit seen is fixed together with its source and line, and any later call agrees only
  // if it gives that same unit.
  if (!progress->unit_known) {
    progress->unit_known = true;
    progress->unit = unit;
    progress->unit_source = source;
    progress->unit_line = line;
    return true;
  }
  if (progress->unit == unit) return true;
  // The message starts with says and the new unit's words, then names the earlier source; the
  // option and none sources cite no line.
  set_fault(progress, ListFaultKind::unit_conflict, line);
  char *const text = progress->fault.text;
  const std::size_t size = sizeof progress->fault.text;
  const unsigned long long before = progress->unit_line;
  const char *const known = unit_in_words(progress->unit);
  switch (progress->unit_source) {
    case UnitSource::values:
      std::snprintf(text, size, "%s%s, but the values before it give %s (line %llu)", says,
                    unit_in_words(unit), known, before);
      break;
    case UnitSource::plain_values:
      std::snprintf(text, size,
                    "%s%s, but values without a unit before it (line %llu) were read in %s", says,
                    unit_in_words(unit), before, known);
      break;
    case UnitSource::option:
      std::snprintf(text, size, "%s%s, but the list is read in %s, as --units says", says,
                    unit_in_words(unit), known);
      break;
    case UnitSource::header:
      std::snprintf(text, size, "%s%s, but the list is read in %s, as the header says (line %llu)",
                    says, unit_in_words(unit), known, before);
      break;
    case UnitSource::units_line:
      std::snprintf(text, size, "%s%s, but the list is read in %s, as line %llu says", says,
                    unit_in_words(unit), known, before);
      break;
    case UnitSource::none:
      std::snprintf(text, size, "%s%s, but the list is read in %s", says, unit_in_words(unit), known);
      break;
  }
  return false;
}

bool read_point_size(const char *text, std::size_t length, bool decimal_comma, std::uint64_t line,
                     ListProgress *progress) {
  // Before any unit is known, the size cell is read in millimetres.
  const LengthUnit unit = progress->unit_known ? progress->unit : LengthUnit::millimetre;
  std::int64_t nanometres = 0;
  const SizeCell cell = read_size_cell(text, length, unit, decimal_comma, &nanometres);
  ListFaultKind kind = ListFaultKind::none;
  switch (cell) {
    // An empty cell is not a fault: it sets the size to zero.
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
  // A column name is added only when the list has both a header and a size column.
  if (progress->size_index >= 0 && progress->header_found)
    std::memcpy(progress->fault.column, progress->size_column_name, column_name_size);
  set_fault_text(progress, text, length);
  return false;
}

bool offset_coordinate(const ScannedNumber &number, LengthUnit unit, const ListReading &reading,
                       bool is_x, std::uint64_t line, ListProgress *progress, std::int32_t *units) {
  // Non-finite numbers fail before any offset or scale is applied.
  if (number.kind != NumberKind::finite) {
    set_fault(progress, is_x ? ListFaultKind::x_not_finite : ListFaultKind::y_not_finite, line);
    return false;
  }
  // The offset is taken in the list's known unit, or else in the reading's own unit.
  const LengthUnit offset_unit = progress->unit_known ? progress->unit : reading.unit;
  const DecimalNumber offset = is_x ? reading.offset_x : reading.offset_y;
  const PlotUnitsResult result = reading.scale
                                     ? scale_by_factor(number.decimal, unit, offset, offset_unit,
                                                       is_x ? reading.scale_x : reading.scale_y,
                                                       reading.coordinate_unit, units)
                                     : scale_with_offset(number.decimal, unit, offset, offset_unit,
                                                         reading.coordinate_unit, units);
  // Any result other than ok is reported as the axis being out of range.
  if (result == PlotUnitsResult::ok) return true;
  set_fault(progress, is_x ? ListFaultKind::x_out_of_range : ListFaultKind::y_out_of_range, line);
  return false;
}
