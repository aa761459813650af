// The shapes a table's rows come in, beyond one value a field: a line that
// starts as a comment but is a part, a side column told by its values, and
// rows as exporters really write them (a separator after the last value, an
// inch mark in a quoted value).
#pragma once

#include <cstdint>

#include "input/lines/list_bytes.h"
#include "input/reading/reading_state.h"

// What a line that starts as a comment (#, or a character of --comments)
// is: a row of the header's shape whose X and Y hold numbers is a part,
// whatever its designator begins with (a key labelled "#" on a keyboard,
// a test point ";1"); any other such line is a comment, noted when it
// holds numbers where X and Y stand, so that no line that looks like a
// part is passed over unseen. Splits the line into `row`; `field` is
// line_buffer_size bytes.
enum class CommentedRow { part, comment, numbered_comment };

CommentedRow read_commented_row(const char *line, const TableHeader &header, char *field,
                                TableRow *row);

// A table without a side column by name: the one column whose value in the
// first row is a side word (top, bottom, T, B, TopLayer, ...) is the side
// column; every later row's value must then be one too, or the run stops
// at it. None, or two such columns: with --side, refused as having no side
// column (false, the fault set); without it, no side is counted.
bool find_side_by_values(const TableRow &row, const ListReading &reading, std::uint64_t number,
                         ListProgress *progress);

// A row of another field count than the header (progress->row, split from
// `line`), as exporters write rows: a separator after the last value (one
// empty field more, and no more), or a quote inside a quoted value that is
// not doubled (an inch mark), read as part of the value when the row then
// has the header's count, and counted for a warning.
void fit_row_to_header(const char *line, std::uint64_t number, ListProgress *progress);
