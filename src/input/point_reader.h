// Reading the point list: one point a line, X and Y in millimetres.
//
// list_bytes.h     the bytes of the list and how they make lines
// general_road.h   any line, by the full rules of fields and numbers
// fast_road.h      runs of the common lines, straight from the input block
// point_record.h   what both roads hand over
#pragma once

#include "input/fast_road.h"
#include "input/general_road.h"
#include "input/list_bytes.h"
#include "input/point_record.h"
