#include "app/way_on_messages.h"

#include <cinttypes>
#include <cstring>

#include "app/message_text.h"
#include "app/messages.h"
#include "input/numbers/unit_words.h"

void propose_way_on(const ListProgress &progress, char *text, std::size_t size) {
  const HeaderHint &hint = progress.hint;
  if (hint.kind == HeaderHintKind::columns) {
    append(text, size, "; line %" PRIu64 " looks like one, with cells", hint.line);
    for (std::int32_t i = 0; i < hint.cell_count && i < hint_cells; ++i) {
      ShownName cell;
      append(text, size, "%s \"%s\"", i == 0 ? "" : ",", show_name(hint.cells[i], &cell));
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
  if (progress.unit_source == UnitSource::units_line)
    append(text, size, "%s --units %s", with, unit_name(progress.unit));
}
