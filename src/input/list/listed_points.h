// The reading of a plain list: one point a line, X and Y by field number.
#pragma once

#include "input/lines/list_bytes.h"
#include "input/reading/reading_state.h"

// Whether a plain list passes `line` over as a comment: its first field
// starts with one of `characters` (--comments).
bool is_comment_line(const char *line, const char *characters);

// The next point of the list, or its end, or the fault it stops at.
ListStep next_listed_point(InputStream *in, char *line, char *field, const ListReading &reading,
                           ListProgress *progress, PointRecord *record);
