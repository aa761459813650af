// The fast road for coordinates the exact decimal rule scales: lists in
// inches or mils, and the nanometres of the current form. It takes the
// same lines as the fast road of the default file (fast_road.h): optional
// blanks, X, a separator, Y, anything up to a line feed within the block,
// X and Y plain numbers that end their fields, each maybe in double quotes.
// Every line it takes gives the record the general road would give; any
// other line, and a value out of range, is left to the general road.
#pragma once

#include <cstddef>

#include "input/list_bytes.h"
#include "input/point_record.h"
#include "input/unit_scaling.h"

// Reads up to `capacity` lines from the current block into `records`, X
// and Y in `unit` scaled to `target`; stops before `stop` and at the first
// line it does not take. Returns how many it read and counts them in the
// stream's line number. The third value is not read (0).
std::size_t read_fast_scaled_points(InputStream *in, std::size_t stop, LengthUnit unit,
                                    CoordinateUnit target, PointRecord *records,
                                    std::size_t capacity);
