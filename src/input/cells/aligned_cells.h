// Aligned text read by place. Exporters that pad their columns with blanks
// write an empty cell as blanks only, and a value may hold a blank: split
// by runs of blanks, such a row has another number of fields than its
// header, and every field after the gap would be read under the wrong
// column. Such a row's cells are taken by where they stand instead: a
// field belongs to the header column whose name it shares a place with.
// That holds for values written from the column's left edge, as Altium
// writes them, and from its right edge, as KiCad writes its numbers.
#pragma once

#include <cstdint>

#include "input/cells/table_layout.h"

// Whether a table of blank-separated text is aligned: told by its first
// row of as many fields as the header, free of tabs, whose cells of the
// wanted columns line up with their names or not. A hand-typed table
// ("Name  X  Y" over "A  1  2") is not, and its rows are read by index as
// always; until told, a row of another field count is read by place.
enum class TableAlignment { unknown, aligned, not_aligned };

// A column a run reads; a required one must hold a value.
struct WantedColumn {
  std::int32_t index;  // in the header, from 0
  bool required;
};

enum class PlacedFault {
  none,
  no_value,    // nothing under `column` (`value`: a field under no column, if any)
  two_values,  // `value` and `other_value` both under `column`
  straddles,   // `value` under both `column` and `other_column`
  unaligned,   // `value` under `column`, moved from its index, but not lined up
  tabs,        // the header or the row holds a tab: places are unclear
};

struct PlacedCells {
  PlacedFault fault;
  std::int32_t column;
  std::int32_t other_column;
  FieldText value;
  FieldText other_value;
};

// Rewrites `row`, split from `line` by blanks, into the columns of the
// header line split in `header_fields`:
// afterwards row->count is the header's field count and each wanted
// column's field is the cell under it, empty when none is and it is not
// required. Fails, leaving the row as it was, when a wanted column's cell
// cannot be told for sure: nothing under a required column, or under an
// optional one while some field stands under no column; two fields under
// it; a field under it and a neighbour; or a tab in either line.
//
// A row that is not aligned at all may still put a field under a name by
// chance. So a cell other than the field of the column's own index must
// also line up with the name as exporters line them up: from the same
// first place (left-aligned), to the same last place (right-aligned), or
// reaching over the whole name (a number wider than its name).
PlacedCells place_aligned_cells(const TableRow &header_fields, bool header_has_tab,
                                const char *line, const WantedColumn *wanted,
                                std::int32_t wanted_count, TableRow *row);

// Whether `row`, split by blanks (no tabs) with as many fields as the
// header, is aligned under it: the field of each wanted column lines up
// with the column's name, as place_aligned_cells requires of a moved cell.
// Blank-separated text typed by hand, whose cells merely overlap their
// names here and there, is not.
bool cells_line_up_with_names(const TableRow &header_fields, const WantedColumn *wanted,
                              std::int32_t wanted_count, const TableRow &row);

// Whether each wanted column's field of `row`, split from `line`, by index,
// stands under the column's name. False when a tab leaves places unclear.
bool cells_stand_under_names(const TableRow &header_fields, bool header_has_tab, const char *line,
                             const WantedColumn *wanted, std::int32_t wanted_count,
                             const TableRow &row);
