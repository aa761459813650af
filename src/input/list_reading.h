// Which lines of a point list are points, and which fields are X and Y:
// decided here for every way a list may be read, so that the driver only
// asks for the next point.
//
//  - A list (the default): one point a line, fields split by the field
//    library, X and Y by field number. Lines may be skipped by count or as
//    comments; the first empty line ends the list.
//  - A table: a header line names the columns; every line before it is
//    passed over, and after it every row that is not empty, a comment or
//    a trailer must give X and Y (cells/table_layout.h). Units in the
//    header, in a units line or after the values are honoured; a decimal
//    comma is read where the separator is not a comma; rows may be kept
//    by side.
//
// The reading also counts what it passed over and what it guessed (lines
// without a number flashed at 0, units after values that differ from the
// list's), for the warnings and the summary the driver writes.
#pragma once

#include "input/lines/list_bytes.h"
#include "input/reading/reading_state.h"

void start_list_reading(ListProgress *progress, const ListReading &reading);

// The next point of the list. `line` and `field` are line_buffer_size
// bytes each. At the end, `progress->end` says how the list ended; on a
// fault, `progress->fault` says why.
ListStep next_list_point(InputStream *in, char *line, char *field, const ListReading &reading,
                         ListProgress *progress, PointRecord *record);

// What follows the end of a list that ended before the end of its file:
// whether any line there holds text, the first such line, and whether a
// line there is a table header. Looks only a bounded distance ahead, and
// only into a regular file (`regular`), which cannot keep it waiting.
struct TextAfterEnd {
  bool found;
  std::uint64_t first_line;
  bool header_found;
  std::uint64_t header_line;
};

TextAfterEnd look_past_list_end(InputStream *in, char *line, const ListProgress &progress,
                                bool regular, TableRow *scratch);
