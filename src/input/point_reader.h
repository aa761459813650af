// Reading the point list: its wings, each one job, their imports running
// one way (from the first to the last):
//
// lines/      the bytes of the list, its text forms, and how they make lines
// numbers/    decimal numbers, exact conversion, units and their words, the
//             offset and the scale
// cells/      a table's header and the cells of its rows
// reading/    what a reading is asked and what it found (ListProgress), and
//             the point record both roads hand over
// list/       the plain list: any line, by the full rules of fields and
//             numbers (the general road), and the checks of its lines
// table/      the rows of a table
// fast_road/  runs of the common lines, straight from the input block
//
// list_reading.h, above them all, asks the plain list's or the table's
// reader for the next point.
#pragma once

#include "input/fast_road/fast_road.h"
#include "input/lines/list_bytes.h"
#include "input/list/general_road.h"
#include "input/reading/point_record.h"
