#include "input/cells/row_fields.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char separator_character(TableSeparator separator) {
  switch (separator) {
    case TableSeparator::comma:
      return ',';
    case TableSeparator::semicolon:
      return ';';
    case TableSeparator::tab:
      return '\t';
    case TableSeparator::guess:
    case TableSeparator::blanks:
      break;
  }
  return ' ';
}

// Whether the quote at `p` closes a quoted field when quotes inside values
// may stand undoubled: only blanks, then the separator or the line's end,
// follow it.
bool closes_field(const char *p, char separator) {
  ++p;
  while (is_blank(*p) && *p != separator) ++p;
  return *p == separator || *p == '\0';
}

// One field from `p`: a quoted one up to its closing quote ("" is a quote),
// and whatever follows up to the separator; an unquoted one up to the
// separator. Blanks around the field are left out. Returns where it ends.
// With `lenient`, a quote that does not close the field is part of the
// value (an inch mark, as in "Header .025" SQ"), and `*undoubled` is set.
const char *take_field(const char *p, char separator, TableRow *row, std::size_t *used,
                       bool lenient, bool *undoubled) {
  while (is_blank(*p) && *p != separator) ++p;
  char *const start = row->storage + *used;
  char *q = start;
  if (*p == '"') {
    ++p;
    for (; *p != '\0'; ++p) {
      if (*p == '"') {
        if (p[1] == '"') {
          ++p;
        } else if (lenient && !closes_field(p, separator)) {
          *undoubled = true;
        } else {
          ++p;
          break;
        }
      }
      *q++ = *p;
    }
  }
  const bool blanks = separator == ' ';
  while (*p != '\0' && *p != separator && !(blanks && is_blank(*p))) *q++ = *p++;
  if (!blanks)
    while (q != start && is_blank(q[-1])) --q;
  *q = '\0';
  FieldText &field = row->fields[row->count++];
  field.text = start;
  field.length = static_cast<std::size_t>(q - start);
  *used += field.length + 1;
  return p;
}

}  // namespace

// Splits `line` into `row`; returns how much of the row's storage it
// used.
std::size_t split_row_fields(const char *line, TableSeparator separator, TableRow *row,
                             bool lenient, bool *undoubled) {
  const char c = separator_character(separator);
  row->count = 0;
  std::size_t used = 0;
  const char *p = line;
  if (c == ' ') {
    // Places counted as the fields are found: a byte that continues a
    // UTF-8 sequence takes none.
    const char *counted = line;
    std::int32_t place = 0;
    const auto place_of = [&counted, &place](const char *to) {
      for (; counted < to; ++counted)
        place += (static_cast<unsigned char>(*counted) & 0xC0) != 0x80;
      return place;
    };
    for (;;) {
      while (is_blank(*p)) ++p;
      if (*p == '\0') break;
      const std::int32_t start = place_of(p);
      p = take_field(p, c, row, &used, false, nullptr);
      row->spans[row->count - 1] = FieldSpan{start, place_of(p)};
    }
    return used;
  }
  for (;;) {
    p = take_field(p, c, row, &used, lenient, undoubled);
    if (*p != c) break;
    ++p;
  }
  return used;
}

void split_table_row(const char *line, TableSeparator separator, TableRow *row) {
  split_row_fields(line, separator, row, false, nullptr);
}

bool split_table_row_leniently(const char *line, TableSeparator separator, TableRow *row) {
  bool undoubled = false;
  split_row_fields(line, separator, row, true, &undoubled);
  return undoubled;
}
