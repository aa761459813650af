// A row of a table split into its fields: by a separator, quoted values
// taken whole ("" a quote inside them), blanks around fields left out; or
// by runs of blanks, each field's place in the line kept.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TableSeparator { guess, comma, semicolon, tab, blanks };

enum class BoardSide { any, top, bottom };

constexpr std::size_t column_name_size = 64;
constexpr std::int32_t max_table_fields = 1025;  // a line of 1024 separators

// A field of a split row: its text, without quotes, in the row's storage.
struct FieldText {
  const char *text;
  std::size_t length;
};

// Where a field stands in aligned text: its first character and the one
// after its last, counted from the start of the line. A character is one
// place whatever its length in UTF-8, as an aligned text shows it.
struct FieldSpan {
  std::int32_t start, end;
};

struct TableRow {
  std::int32_t count;
  FieldText fields[max_table_fields];
  FieldSpan spans[max_table_fields];  // split by blanks only
  char storage[2 * 1025 + 2 * max_table_fields];
};

// Splits `line` by `separator` (not guess).
void split_table_row(const char *line, TableSeparator separator, TableRow *row);

// The same, a quote inside a quoted value read as part of it unless it
// closes the field (only blanks, then the separator or the line's end,
// after it): as some exporters write an inch mark. True when a quote was
// so read.
bool split_table_row_leniently(const char *line, TableSeparator separator, TableRow *row);

// Splits `line` into `row` by `separator` (not guess); returns how much of
// the row's storage it used. With `lenient`, a quote inside a quoted value
// that does not close the field is part of the value, and `*undoubled`
// set when one is.
std::size_t split_row_fields(const char *line, TableSeparator separator, TableRow *row,
                             bool lenient, bool *undoubled);
