// Tables as CAD tools and spreadsheets export them: a header line naming
// the columns, then one row per point.
//
// Rows are split by one separator: a comma, a semicolon or a tab, each of
// which ends exactly one field (two in a row enclose an empty cell), or
// runs of blanks for aligned text. Quotes follow the usual CSV rules: a
// field that starts with a double quote runs to its closing quote, a
// separator inside belongs to the field and "" is one quote.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/cells/row_fields.h"
#include "input/numbers/unit_scaling.h"

// Which columns a table's header names.
struct TableHeader {
  TableSeparator separator;
  std::int32_t field_count;
  std::int32_t x_index, y_index, side_index;  // from 0; -1 when absent
  bool side_is_mirror;                        // a mirror column: "YES" is the bottom
  bool has_unit;                              // the X and Y names state a unit
  LengthUnit unit;
  bool units_differ;  // X and Y state different units
  // X's or Y's name holds text in parentheses or brackets that is no unit
  // word ("X (um)"): the name, and that text; both empty when none does.
  char unknown_unit_column[column_name_size];
  char unknown_unit[column_name_size];
  char x_name[column_name_size];
  char y_name[column_name_size];
  bool has_tab;  // the header line holds a tab: places in it are unclear
  // X and Y found by the rule of position words, as two pairs or more:
  // the second pair's indices, for the refusal that names both.
  std::int32_t other_x_index, other_y_index;
};

// What the reader looks for. Names are matched without regard to case,
// quotes, blanks and punctuation, and with a unit in parentheses left out.
struct HeaderSearch {
  TableSeparator separator;  // guess: the one of , ; tab the line uses most, else blanks
  const char *x_name;        // null: the names exporters write
  const char *y_name;
  std::int32_t x_column;  // field numbers from 1 when no names are given
  std::int32_t y_column;
};

// Whether `line` is the header: its fields name both X and Y. A header
// in a comment ("# Ref Val Package PosX PosY Rot Side") counts. Aligned
// text may name a column with two words ("Mid X", "X (mm)"): the header is
// read with such words joined where they form a name the reader looks for
// and, when X and Y are not found that way, with only the units joined
// ("Ref X Y" is Ref, X and Y, not "Ref X" and Y). `scratch` keeps the
// header's fields; in aligned text their places count from the start of
// `line`, the first column's from a comment's '#'.
bool read_table_header(const char *line, const HeaderSearch &search, TableRow *scratch,
                       TableHeader *header);

// The index from 0 of the field of a split header line that has `name`,
// matched as read_table_header matches names; -1 when none has.
std::int32_t find_named_column(const TableRow &header_fields, const char *name);

// `field` into `name`, column_name_size bytes, cut to fit: a column's name,
// or a cell, for a message.
void copy_name(const FieldText &field, char *name);

// The names read_table_header knows, for a message: "PosX/PosY, Mid X/Mid
// Y, ...".
const char *known_column_names();

// The side a cell names ("top", "T", "TopLayer", "bottom", "B",
// "BottomLayer", ...; "YES"/"NO" in a mirror column); any when unknown.
BoardSide side_of_cell(const FieldText &cell, bool mirror);

// A line that looks like a header under names the reader does not know:
// two cells named alike but for an x in one where the other has a y, at
// the start or the end of the name ("Xc" and "Yc", "CX" and "CY", "X1"
// and "Y1"). Sets the separator the line is split by, and the two cells'
// indices from 0; `scratch` keeps the line's fields.
bool find_axis_pair(const char *line, TableRow *scratch, TableSeparator *separator,
                    std::int32_t *x_index, std::int32_t *y_index);

// Whether `line` is a header that table mode would take, its names the
// ones exporters write.
bool looks_like_table_header(const char *line, TableRow *scratch);
