/*
 * Takes the cells of a blank-separated row by where they stand under the header's column names
 * instead of by index, and tells whether a row lines up with its header. place_aligned_cells
 * checks each wanted column in turn and returns at the first fault. It writes to the row only
 * after every wanted column has passed, so a failed row keeps its fields. The two predicates
 * compare fields by index: one by line-up, the other by mere overlap.
 */
#include "input/cells/aligned_cells.h"

#include <cstring>
#include <initializer_list>

namespace {

// Spans are half-open, so fields that only touch (one ends where the other starts) do not overlap.
bool overlaps(const FieldSpan &a, const FieldSpan &b) { return a.start < b.end && b.start < a.end; }

// For example, a name "X" at [6,7) and a right-aligned field "12.5" at [3,7) share their end, so
// they line up.
bool lines_up(const FieldSpan &field, const FieldSpan &name) {
  return field.start == name.start || field.end == name.end ||
         (field.start <= name.start && field.end >= name.end);
}

// The first field of the row that stands under no column of the header,
// or -1. Both are in order of place, so one walk finds it.
std::int32_t field_under_no_column(const TableRow &header, const TableRow &row) {
  std::int32_t column = 0;
  for (std::int32_t i = 0; i < row.count; ++i) {
    const FieldSpan &field = row.spans[i];
    while (column < header.count && header.spans[column].end <= field.start) ++column;
    // The column reached is the first whose end lies past the field's start; if even that one does
    // not overlap, the field sits in a gap or past the last name.
    if (column == header.count || !overlaps(header.spans[column], field)) return i;
  }
  return -1;
}

}  // namespace

PlacedCells place_aligned_cells(const TableRow &header, bool header_has_tab, const char *line,
                                const WantedColumn *wanted, std::int32_t wanted_count,
                                TableRow *row) {
  PlacedCells placed{PlacedFault::none, -1, -1, FieldText{"", 0}, FieldText{"", 0}};
  if (header_has_tab || std::strchr(line, '\t') != nullptr) {
    placed.fault = PlacedFault::tabs;
    return placed;
  }
  // Worked out once for the row: an optional column with nothing under it is trusted as empty only
  // when every field has found some column.
  const std::int32_t stray = field_under_no_column(header, *row);
  constexpr std::int32_t most_wanted = 16;
  FieldText cells[most_wanted];
  // Wanted columns beyond 16 are neither checked nor written back.
  if (wanted_count > most_wanted) wanted_count = most_wanted;
  for (std::int32_t w = 0; w < wanted_count; ++w) {
    const std::int32_t column = wanted[w].index;
    const FieldSpan &span = header.spans[column];
    std::int32_t first = -1, count = 0;
    // Row fields are in order of place, so the scan stops at the first field starting at or past
    // the column's end.
    for (std::int32_t i = 0; i < row->count && row->spans[i].start < span.end; ++i) {
      if (!overlaps(row->spans[i], span)) continue;
      if (count++ == 0) {
        first = i;
      } else {
        placed.fault = PlacedFault::two_values;
        placed.column = column;
        placed.value = row->fields[first];
        placed.other_value = row->fields[i];
        return placed;
      }
    }
    if (count == 0) {
      if (wanted[w].required || stray >= 0) {
        placed.fault = PlacedFault::no_value;
        placed.column = column;
        if (stray >= 0) placed.value = row->fields[stray];
        return placed;
      }
      cells[w] = FieldText{"", 0};
      continue;
    }
    // A field under the wanted column that also reaches into the column before or after it cannot
    // be given to one of them.
    for (const std::int32_t neighbour : {column - 1, column + 1}) {
      if (neighbour < 0 || neighbour >= header.count ||
          !overlaps(row->spans[first], header.spans[neighbour]))
        continue;
      placed.fault = PlacedFault::straddles;
      placed.column = column < neighbour ? column : neighbour;
      placed.other_column = column < neighbour ? neighbour : column;
      placed.value = row->fields[first];
      return placed;
    }
    // A field at its own index is accepted on overlap alone; only a field that moved to another
    // column must also line up.
    if (first != column && !lines_up(row->spans[first], span)) {
      placed.fault = PlacedFault::unaligned;
      placed.column = column;
      placed.value = row->fields[first];
      return placed;
    }
    cells[w] = row->fields[first];
  }
  // All checks have passed: every header column is emptied, then only the wanted ones are filled,
  // so unwanted columns read as empty.
  for (std::int32_t i = 0; i < header.count; ++i) row->fields[i] = FieldText{"", 0};
  for (std::int32_t w = 0; w < wanted_count; ++w) row->fields[wanted[w].index] = cells[w];
  row->count = header.count;
  return placed;
}

bool cells_line_up_with_names(const TableRow &header, const WantedColumn *wanted,
                              std::int32_t wanted_count, const TableRow &row) {
  for (std::int32_t w = 0; w < wanted_count; ++w) {
    const std::int32_t column = wanted[w].index;
    // A wanted column past the row's field count is not checked and does not count against the
    // row.
    if (column < row.count && !lines_up(row.spans[column], header.spans[column])) return false;
  }
  return true;
}

bool cells_stand_under_names(const TableRow &header, bool header_has_tab, const char *line,
                             const WantedColumn *wanted, std::int32_t wanted_count,
                             const TableRow &row) {
  if (header_has_tab || std::strchr(line, '\t') != nullptr) return false;
  for (std::int32_t w = 0; w < wanted_count; ++w) {
    const std::int32_t column = wanted[w].index;
    // Weaker than lining up: any shared place between the field and its name is enough.
    if (column < row.count && !overlaps(row.spans[column], header.spans[column])) return false;
  }
  return true;
}
