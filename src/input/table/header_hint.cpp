#include "input/table/header_hint.h"

#include <cstring>

#include "fields/fields.h"
#include "input/list/listed_points.h"
#include "input/numbers/number_text.h"

namespace {

// The fields of a plain list's row looked at for X and Y: enough for any
// placement file's columns.
constexpr std::int32_t hint_fields = 16;

// Whether `text` is a number and nothing else, as a plain list's field.
bool is_bare_number(const char *text) {
  if (!starts_with_number(text)) return false;
  const char *end = text;
  scan_number_at(text, &end);
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

bool field_is_number(const char *line, std::int32_t n) {
  char field[64];
  return CopyLineField(line, n, field, sizeof field) < sizeof field && is_bare_number(field);
}

bool cell_is_number(const FieldText &cell) {
  char text[64];
  if (cell.length >= sizeof text) return false;
  std::memcpy(text, cell.text, cell.length);
  text[cell.length] = '\0';
  return is_bare_number(text);
}

// A name a proposed --columns can carry on any shell: printable ASCII
// without the characters a shell or the option's own comma would take.
bool can_propose(const FieldText &cell) {
  if (cell.length == 0 || cell.length >= column_name_size) return false;
  for (std::size_t i = 0; i < cell.length; ++i) {
    const char c = cell.text[i];
    if (c < ' ' || c > '~' || std::strchr("\"'`$\\!%,^&|<>;*?", c) != nullptr) return false;
  }
  return true;
}

void copy_cell(const FieldText &cell, char *out, std::size_t size) {
  const std::size_t length = cell.length < size - 1 ? cell.length : size - 1;
  std::memcpy(out, cell.text, length);
  out[length] = '\0';
}

// The line after a header-like one: numbers under both names confirm it.
void confirm_pair(const char *line, HeaderHint *hint, TableRow *scratch) {
  hint->pair_pending = false;
  split_row_fields(line, hint->separator, scratch, false, nullptr);
  if (hint->x_index >= scratch->count || hint->y_index >= scratch->count ||
      !cell_is_number(scratch->fields[hint->x_index]) ||
      !cell_is_number(scratch->fields[hint->y_index]))
    return;
  hint->kind = HeaderHintKind::columns;
}

// A header-like line: kept until the next line shows numbers under it.
void note_pair(const char *line, std::uint64_t number, HeaderHint *hint, TableRow *scratch) {
  std::int32_t x = -1, y = -1;
  if (!find_axis_pair(line, scratch, &hint->separator, &x, &y)) return;
  if (!can_propose(scratch->fields[x]) || !can_propose(scratch->fields[y])) return;
  hint->pair_pending = true;
  hint->line = number;
  hint->x_index = x;
  hint->y_index = y;
  copy_name(scratch->fields[x], hint->x_name);
  copy_name(scratch->fields[y], hint->y_name);
  hint->cell_count = scratch->count;
  for (std::int32_t i = 0; i < scratch->count && i < hint_cells; ++i)
    copy_cell(scratch->fields[i], hint->cells[i], hint_cell_size);
}

// A row of a plain list: the first fixes the fields of X and Y, the first
// two that hold a number and nothing else; every later one must hold
// numbers there.
void note_row(const char *line, std::uint64_t number, HeaderHint *hint) {
  if (hint->x_field != 0) {
    if (field_is_number(line, hint->x_field) && field_is_number(line, hint->y_field))
      hint->last_row = number;
    else
      hint->rows_broken = true;
    return;
  }
  std::int32_t found[2] = {0, 0};
  std::int32_t count = 0;
  const std::int32_t fields = CountFields(line);
  for (std::int32_t n = 1; n <= fields && n <= hint_fields && count < 2; ++n)
    if (field_is_number(line, n)) found[count++] = n;
  if (count < 2) return;
  hint->x_field = found[0];
  hint->y_field = found[1];
  hint->line = hint->last_row = number;
}

}  // namespace

void start_header_hint(HeaderHint *hint) {
  hint->kind = HeaderHintKind::none;
  hint->line = hint->last_row = 0;
  hint->cell_count = 0;
  hint->x_name[0] = hint->y_name[0] = '\0';
  hint->x_field = hint->y_field = 0;
  hint->pair_pending = hint->rows_broken = false;
  hint->separator = TableSeparator::guess;
  hint->x_index = hint->y_index = -1;
  hint->other_separator_line = 0;
  hint->other_separator = TableSeparator::guess;
}

void note_header_hint(const char *line, std::uint64_t number, const char *comment_characters,
                      HeaderHint *hint, TableRow *scratch) {
  if (hint->kind == HeaderHintKind::columns) return;
  if (hint->pair_pending) confirm_pair(line, hint, scratch);
  // Past a broken row, nothing is left to find.
  if (hint->x_field != 0 && hint->rows_broken) return;
  if (hint->kind == HeaderHintKind::columns) return;
  // An empty line ends a plain list: rows after it would be lost.
  if (line[0] == '\0') {
    hint->rows_broken = hint->rows_broken || hint->x_field != 0;
    return;
  }
  if (is_comment_line(line, comment_characters)) {
    // A commented header ("# Ref Xc Yc") may still be one.
    if (hint->x_field == 0) note_pair(line, number, hint, scratch);
    return;
  }
  if (hint->x_field == 0) note_pair(line, number, hint, scratch);
  note_row(line, number, hint);
}

void settle_header_hint(HeaderHint *hint, bool plain_possible) {
  if (hint->kind == HeaderHintKind::columns) return;
  if (plain_possible && hint->x_field != 0 && !hint->rows_broken)
    hint->kind = HeaderHintKind::plain_list;
}
