// The reading of a table: its header line first, then its rows, X and Y
// found by the header's names.
#pragma once

#include "input/lines/list_bytes.h"
#include "input/reading/reading_state.h"

// The next point of the table, or its end, or the fault it stops at. The
// header is looked for first, when it has not been found yet.
ListStep next_table_point(InputStream *in, char *line, char *field, const ListReading &reading,
                          ListProgress *progress, PointRecord *record);
