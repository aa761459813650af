// The reading of a plain list: one point a line, X and Y by field number.
#pragma once

#include "input/lines/list_bytes.h"
#include "input/reading/reading_state.h"

// The next point of the list, or its end, or the fault it stops at.
ListStep next_listed_point(InputStream *in, char *line, char *field, const ListReading &reading,
                           ListProgress *progress, PointRecord *record);
