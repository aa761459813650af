// What a reading of the point list works with: what it is asked to read
// (ListReading), and all it found so far (ListProgress): what it passed
// over and guessed, the unit and where it came from, a table's layout, and
// the fault that stopped it. The plain list's reader, the table's and the
// dispatcher above them share these types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/cells/aligned_cells.h"
#include "input/cells/component_cells.h"
#include "input/cells/table_layout.h"
#include "input/numbers/unit_scaling.h"
#include "input/reading/point_reach.h"
#include "input/reading/point_record.h"

struct ListReading {
  std::int32_t x_column;  // field numbers from 1
  std::int32_t y_column;
  std::int32_t third_column;
  std::int64_t skip_lines;         // the first lines, whatever they hold
  const char *comment_characters;  // a line starting with one is passed over
  bool numbers_required;           // --strict
  LengthUnit unit;
  bool unit_given;                 // the user named the unit
  CoordinateUnit coordinate_unit;  // of the records
  bool table;
  TableSeparator separator;
  const char *x_name;  // table columns by name; null: by number or known names
  const char *y_name;
  BoardSide side;
  const char *side_name = nullptr;  // --side-column; null: by name or by its values
  // --sizes: the column of each point's diameter, by field number from 1
  // or (in a table) by the header's name; 0 and null: none.
  std::int32_t size_column = 0;
  const char *size_name = nullptr;
  // --offset: added to X and Y in the list's unit, exactly, before they
  // are rounded by the exact rule.
  bool offset = false;
  DecimalNumber offset_x = {0, 0, false};
  DecimalNumber offset_y = {0, 0, false};
  // --scale: X and Y, the offset added, times these factors, exactly,
  // before they are rounded.
  bool scale = false;
  DecimalNumber scale_x = {1, 0, false};
  DecimalNumber scale_y = {1, 0, false};
  // --components: the cells of each part are read (a table only), and
  // bottom-side parts are turned into the layer's conventions.
  bool components = false;
  BottomX bottom_x = BottomX::as_is;
  BottomRotation bottom_rotation = BottomRotation::as_is;
};

enum class ListFaultKind {
  none,
  x_out_of_range,
  y_out_of_range,
  x_not_finite,
  y_not_finite,
  x_no_number,  // text: the field
  y_no_number,
  x_text_after,  // --strict: text after the number that is no unit of the list
  y_text_after,
  no_point,        // --strict: nothing in the list gave a point
  no_header,       // a table without a line naming X and Y
  no_data_row,     // a table with a header and no row
  column_missing,  // a named or numbered column the header does not have
  field_count,     // a row with another number of fields than the header
  // Aligned text whose row has another number of fields than the header,
  // its cells taken by place (aligned_cells.h): `column` the column
  // concerned, `expected` and `found` the two counts.
  cell_missing,           // nothing under the column; text: a field under no column, if any
  cells_doubled,          // text and other: two fields under the column
  cell_straddles,         // text: a field under the column and `other`, the next one
  cell_unaligned,         // text: a field under the column, not lined up with its name
  aligned_tabs,           // tabs among the blanks
  no_side_column,         // --side, and the table has no side column
  side_column_missing,    // --side-column names no column of the header; text: the name
  unknown_side,           // text: the cell
  unit_conflict,          // text: what says which unit
  unit_missing,           // a number without a unit where the values give theirs; text: the cell
  column_unit_unknown,    // column: X's or Y's; text: what its name holds in brackets
  units_line_unreadable,  // text: the line
  grouped_number,         // text: a number with both . and , or two commas
  size_column_missing,    // --sizes names a column the header does not have
  size_no_decimal,        // text: the size cell
  size_not_positive,      // text: the size cell
  size_too_precise,       // text: the size cell
  size_too_large,         // text: the size cell
  size_empty_no_ap,       // an empty size cell, and the argument's AP is no size
  too_many_sizes,         // one distinct diameter more than the bound
  no_designator_column,   // --components, and the header names no designator column
  no_designator,          // --components, and the row's designator cell is empty
  rotation_no_decimal,    // text: the rotation cell
  field_cut,              // a line cut inside or before X, Y or the size; found: the field,
                          // text: "X", "Y" or "size"
  line_too_long,          // --strict: a line of more than 1024 characters
  cr_joins_text,          // --strict: a lone CR dropped inside or before X or Y
  decimal_commas,         // --strict, or split by ; or a tab; text: the number that holds one
  table_header_in_list,   // a plain list whose first lines are a table's header and above
  units_line_disagrees,   // a plain list's units line states another unit; text: its unit
  two_xy_pairs,           // a header with two pairs of X and Y by position words;
                          // column and other: the two X names
};

// What set the unit of a table, for the messages. The first source sets
// it, and every later one must agree: a number without a unit, read in
// millimetres while none is known, fixes it as much as a units line, so
// that no row is read in another unit than the rows before it.
enum class UnitSource { none, option, header, units_line, values, plain_values };

// Where and why reading stopped. Texts are as found (up to a limit), for
// the message to show escaped.
struct ListFault {
  ListFaultKind kind;
  std::uint64_t line;
  std::int32_t expected;  // field_count: the header's fields, and the row's
  std::int32_t found;
  char column[column_name_size];  // the column concerned, as the header names it
  char text[128];
  bool text_cut;
  char other[column_name_size];  // a second column or text, as the kind says
  // A coordinate out of range read in millimetres that read in mil would
  // be in range: the likely cause, for the message to name.
  bool in_range_as_mil;
};

// What a table whose header is not found shows of a way on, for the
// refusal to propose: a line whose cells name X and Y under names the
// reader does not know, numbers under them on the next line (columns);
// or rows of numbers under no header at all, which a plain list reads
// (plain_list).
enum class HeaderHintKind { none, columns, plain_list };

constexpr std::int32_t hint_cells = 8;  // the header-like line's cells shown
constexpr std::size_t hint_cell_size = 24;

struct HeaderHint {
  HeaderHintKind kind;
  std::uint64_t line;  // the header-like line, or the first row of numbers
  // columns: the line's cells (the first hint_cells, each cut to fit),
  // and the two that name X and Y.
  std::int32_t cell_count;
  char cells[hint_cells][hint_cell_size];
  char x_name[column_name_size], y_name[column_name_size];
  // plain_list: the last row, and the fields of X and Y from 1, the
  // first two that hold a number and nothing else.
  std::uint64_t last_row;
  std::int32_t x_field, y_field;
  // While the lines are read: a header-like line waits for the next one;
  // a row without numbers in those fields after the first row ends the
  // plain list's proposal.
  bool pair_pending;
  TableSeparator separator;
  std::int32_t x_index, y_index;
  bool rows_broken;
  // With --separator: the first line that is a header by the separator
  // it uses itself, and that separator; 0 for none.
  std::uint64_t other_separator_line;
  TableSeparator other_separator;
};

// How the list ended.
enum class ListEnd { end_of_input, empty_line, nul_line, ctrl_z_byte };

// Lines of a plain list that were read by the rules but maybe not as they
// look, for a warning: how many, the first, and what it showed.
struct LineNotice {
  std::uint64_t lines;
  std::uint64_t first_line;
  bool y_field;  // the field concerned is Y's, not X's
  char text[48];
  bool text_cut;
};

// The point lines a plain list is looked at for decimal commas, at most,
// while their X and Y show no decimal mark.
constexpr std::uint32_t decimal_mark_lines = 16;

// The kinds of column a table's row is read for: X, Y, the side, and for
// a component layer the designator, rotation, value, footprint and
// package, or else the size.
constexpr std::int32_t max_wanted_columns = 9;

struct ListProgress {
  std::uint64_t points;  // read by next_list_point
  // Read by the fast road, which the driver sets to; the checks at the
  // end count them.
  std::uint64_t fast_road_points;
  std::uint64_t lines_skipped, comment_lines, preamble_lines, empty_lines, other_side_rows;
  // A table's comment lines that hold numbers where X and Y stand, though
  // they are not of the header's shape: how many, and the first.
  std::uint64_t numbered_comments, first_numbered_comment;
  // The parts of each side a table's side column names, among the points
  // read (every row without --side).
  std::uint64_t top_rows, bottom_rows;
  // Rows read with a quote inside a quoted value that was not doubled:
  // how many, and the first.
  std::uint64_t undoubled_quote_rows, first_undoubled_quote_row;
  // No column is named for the side: the first row decides which column's
  // values are sides.
  bool side_by_values;
  std::uint64_t no_number_lines, first_no_number_line;
  std::uint64_t table_header_line;  // one of them that looks like a table's header
  std::uint64_t unit_mismatches, first_unit_mismatch_line;
  LengthUnit mismatched_unit;
  // Plain lists: text after a number in X or Y that is no unit, lines
  // longer than 1024 characters whose X and Y are whole, lone CRs that
  // joined text inside or before X or Y, and the line that showed decimal
  // commas.
  LineNotice text_after, long_lines, joined_lines, decimal_commas;
  // Whether the decimal mark of a plain list's X and Y is known, or no
  // longer looked for; the point lines looked at so far. The fast road,
  // which does not look, waits for it.
  bool decimal_mark_known;
  std::uint32_t decimal_mark_lines_read;
  bool any_text;  // a line with more than blanks was read
  ListEnd end;
  std::uint64_t end_line;
  // The extent of the points read here, in the records' unit.
  std::int32_t min_x, max_x, min_y, max_y;
  // How far the fast road's points reach, which the driver sets to.
  PointReach fast_road_reach;
  // A table's layout, once its header is found.
  bool header_found;
  std::uint64_t header_line;
  TableHeader header;
  bool unit_known;
  LengthUnit unit;  // the list's unit, given or found
  UnitSource unit_source;
  std::uint64_t unit_line;  // where the source said it; 0 for --units
  ListFault fault;
  // With --sizes: the diameter of the point just read in nanometres, 0 for
  // an empty cell (the argument's aperture); a table's size column.
  std::int64_t point_size;
  std::int32_t size_index;
  char size_column_name[column_name_size];
  // With --components: the table's columns, and the cells of the part
  // just read.
  ComponentColumns component_columns;
  ComponentCells component;
  // The header line split, for its columns' names and, in aligned text,
  // their places; and the columns a row is read for, taken by place in
  // an aligned row of another field count.
  TableRow header_fields;
  WantedColumn wanted[max_wanted_columns];
  std::int32_t wanted_count;
  TableAlignment alignment;
  TableRow row;
  HeaderHint hint;
};

enum class ListStep { point, end, fault };
