/*
 * Appends hints to a refusal message. propose_way_on reads the header hint kept in the progress
 * and suggests exactly one way on: a --separator, a --columns pair, or a plain-list reading with
 * --skip, --columns and --units as needed. show_header_columns lists the header's cells and the
 * name nearest to one that matched no column. Names are compared through slip_key, which drops
 * case and punctuation, and edits_between.
 */
#include "app/way_on_messages.h"

#include <cinttypes>
#include <cstring>

#include "app/message_text.h"
#include "app/messages.h"
#include "input/numbers/unit_words.h"

namespace {

// A name as a slip is measured on it: its letters and digits, ASCII ones
// in lower case, at most 40 bytes.
std::size_t slip_key(const char *name, std::size_t length, char *key) {
  // k stops at 40, so the 40-byte keys of the callers never overflow. Longer names are compared by
  // their first 40 kept bytes.
  std::size_t k = 0;
  for (std::size_t i = 0; i < length && k < 40; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 'A' && c <= 'Z')
      key[k++] = static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80)
      key[k++] = static_cast<char>(c);
  }
  return k;
}

}  // namespace

void propose_way_on(const ListProgress &progress, char *text, std::size_t size) {
  const HeaderHint &hint = progress.hint;
  // A header found with another separator outranks every other hint, and the message ends with it.
  if (hint.other_separator_line != 0) {
    const TableSeparator separator = hint.other_separator;
    append(text, size, "; line %" PRIu64 " is the header with %s: try --separator %s",
           hint.other_separator_line,
           separator == TableSeparator::comma       ? "commas"
           : separator == TableSeparator::semicolon ? "semicolons"
           : separator == TableSeparator::tab       ? "tabs"
                                                    : "blanks between its names",
           separator == TableSeparator::comma       ? "comma"
           : separator == TableSeparator::semicolon ? "semicolon"
           : separator == TableSeparator::tab       ? "tab"
                                                    : "blanks");
    return;
  }
  if (hint.kind == HeaderHintKind::columns) {
    append(text, size, "; line %" PRIu64 " looks like one, with cells", hint.line);
    // At most hint_cells cells are shown. The ", ..." below stands for the rest.
    for (std::int32_t i = 0; i < hint.cell_count && i < hint_cells; ++i) {
      ShownName cell;
      append(text, size, "%s %d \"%s\"", i == 0 ? "" : ",", static_cast<int>(i + 1),
             show_name(hint.cells[i], &cell));
    }
    if (hint.cell_count > hint_cells) append(text, size, ", ...");
    // Names with a blank are quoted, as every shell takes them.
    const bool quoted =
        std::strchr(hint.x_name, ' ') != nullptr || std::strchr(hint.y_name, ' ') != nullptr;
    append(text, size, ": try --columns %s%s,%s%s", quoted ? "\"" : "", hint.x_name, hint.y_name,
           quoted ? "\"" : "");
    return;
  }
  if (hint.kind != HeaderHintKind::plain_list) return;
  if (hint.last_row == hint.line)
    append(text, size, "; line %" PRIu64 " holds", hint.line);
  else
    append(text, size, "; lines %" PRIu64 " to %" PRIu64 " hold", hint.line, hint.last_row);
  append(text, size, " numbers in fields %d and %d, which a plain list reads: try without --table",
         hint.x_field, hint.y_field);
  const char *with = ", with";
  if (hint.line > 1) {
    append(text, size, "%s --skip %" PRIu64, with, hint.line - 1);
    with = "";
  }
  if (hint.x_field != 1 || hint.y_field != 2) {
    append(text, size, "%s --columns %d,%d", with, hint.x_field, hint.y_field);
    with = "";
  }
  // A unit is carried into the suggestion only when it was taken from a units line of the file.
  if (progress.unit_source == UnitSource::units_line)
    append(text, size, "%s --units %s", with, unit_name(progress.unit));
}

void show_header_columns(const ListProgress &progress, const char *name, char *text,
                         std::size_t size) {
  const TableRow &header = progress.header_fields;
  append(text, size, "; the header (line %" PRIu64 ") has", progress.header_line);
  constexpr std::int32_t shown = 16;
  char key[40], other[40];
  const std::size_t key_length = slip_key(name, std::strlen(name), key);
  std::int32_t nearest = -1;
  // Starting at 3 lets only names at most two edits apart qualify. The strict comparison keeps the
  // first of equally near columns.
  std::size_t fewest = 3;
  for (std::int32_t i = 0; i < header.count; ++i) {
    const FieldText &field = header.fields[i];
    // Only the first 16 cells are listed, but every cell is checked for a slip.
    if (i < shown) {
      char cell[column_name_size];
      copy_name(field, cell);
      ShownName shown_cell;
      append(text, size, "%s %d \"%s\"", i == 0 ? "" : ",", static_cast<int>(i + 1),
             show_name(cell, &shown_cell));
    }
    const std::size_t other_length = slip_key(field.text, field.length, other);
    const std::size_t edits = edits_between(key, key_length, other, other_length);
    // A slip: a name of four letters or more, two edits away at most.
    if (edits < fewest && other_length >= 4 && key_length >= 4) {
      fewest = edits;
      nearest = i;
    }
  }
  if (header.count > shown) append(text, size, ", ...");
  if (nearest < 0) return;
  char cell[column_name_size];
  copy_name(header.fields[nearest], cell);
  ShownName shown_cell;
  append(text, size, "; did you mean \"%s\"?", show_name(cell, &shown_cell));
}
