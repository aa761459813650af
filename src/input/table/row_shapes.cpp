/*
 * Reads a table's rows that do not fit the header at first sight, working on progress->header and
 * progress->row. A line that starts as a comment is split and sorted by whether its X and Y cells
 * hold numbers and whether its field count is the header's. Without a named side column, the
 * single other cell of the first row that reads as a side word picks the column. A row of another
 * count loses one trailing empty field; if it still differs and holds a quote, it is split again
 * leniently.
 */
#include "input/table/row_shapes.h"

#include <cstring>

#include "input/cells/table_layout.h"
#include "input/numbers/number_text.h"
#include "input/numbers/unit_words.h"
#include "input/reading/list_progress.h"

namespace {

// Whether a row's cell holds a number, with at most a unit after it, as X
// and Y must (a decimal comma where the separator is not a comma).
// `field` is line_buffer_size bytes.
bool cell_holds_number(const TableRow &row, std::int32_t index, TableSeparator separator,
                       char *field) {
  // An index of -1, for a column the header lacks, holds no number.
  if (index < 0 || index >= row.count) return false;
  const FieldText &cell = row.fields[index];
  std::memcpy(field, cell.text, cell.length);
  field[cell.length] = '\0';
  // Only the first comma becomes a point: "12,5" is read as 12.5 unless commas separate the cells.
  char *const comma = std::strchr(field, ',');
  if (comma != nullptr && separator != TableSeparator::comma) *comma = '.';
  const char *end = field;
  scan_number_at(field, &end);
  LengthUnit unit;
  return starts_with_number(field) &&
         read_number_tail(end, field + cell.length, &unit) != NumberTail::other_text;
}

}  // namespace

CommentedRow read_commented_row(const char *line, const TableHeader &header, char *field,
                                TableRow *row) {
  split_table_row(line, header.separator, row);
  // A separator after the last value adds one empty field: "R1;10;20;" against 3 header fields is
  // cut back to 3.
  if (row->count == header.field_count + 1 && row->fields[header.field_count].length == 0)
    row->count = header.field_count;
  const bool numbers = cell_holds_number(*row, header.x_index, header.separator, field) &&
                       cell_holds_number(*row, header.y_index, header.separator, field);
  if (!numbers) return CommentedRow::comment;
  return row->count == header.field_count ? CommentedRow::part : CommentedRow::numbered_comment;
}

bool find_side_by_values(const TableRow &row, const ListReading &reading, std::uint64_t number,
                         ListProgress *progress) {
  std::int32_t found = -1;
  int columns = 0;
  TableHeader &header = progress->header;
  for (std::int32_t i = 0; i < row.count; ++i) {
    if (i == header.x_index || i == header.y_index || row.fields[i].length == 0) continue;
    if (side_of_cell(row.fields[i], false) == BoardSide::any) continue;
    found = i;
    ++columns;
  }
  // Zero side-word cells, or two or more, leave the column unknown.
  if (columns == 1) {
    header.side_index = found;
    header.side_is_mirror = false;
    return true;
  }
  // Without --side, side_index is left as it was and no side is counted.
  if (reading.side == BoardSide::any) return true;
  set_fault(progress, ListFaultKind::no_side_column, number);
  return false;
}

void fit_row_to_header(const char *line, std::uint64_t number, ListProgress *progress) {
  TableRow &row = progress->row;
  const std::int32_t count = progress->header.field_count;
  const auto drop_trailing_empty = [&row, count]() {
    if (row.count == count + 1 && row.fields[count].length == 0) row.count = count;
  };
  drop_trailing_empty();
  // Without a quote, the lenient split would give the same fields.
  if (row.count == count || std::strchr(line, '"') == nullptr) return;
  const bool undoubled = split_table_row_leniently(line, progress->header.separator, &row);
  drop_trailing_empty();
  if (row.count == count) {
    // The post-increment notes the row only while the count is still 0.
    if (undoubled && progress->undoubled_quote_rows++ == 0)
      progress->first_undoubled_quote_row = number;
    return;
  }
  // The lenient split did not reach the header's count either, so the row is split again by the
  // strict rules.
  split_table_row(line, progress->header.separator, &row);
}
