// The fast road for the usual lines that the default file's fast road
// (fast_road.h) does not serve: X and Y in other fields than 1 and 2, in
// inches or mils, or in the nanometres of the current form. The lines it
// takes: optional blanks, the fields before X, X, the fields between X and
// Y, Y, and anything up to a line feed within the block; X and Y plain
// numbers that end their fields, each maybe in double quotes, and the
// fields passed over free of quotes and control bytes. Every line it takes
// gives the record the general road would give, scaled by the same rules;
// any other line, and a value out of range, is left to the general road.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/list_bytes.h"
#include "input/point_record.h"
#include "input/unit_scaling.h"

struct ScaledLines {
  std::int32_t x_column;  // field numbers from 1, X's before Y's
  std::int32_t y_column;
  LengthUnit unit;        // of the list
  CoordinateUnit target;  // of the records
};

// Reads up to `capacity` lines from the current block into `records`; stops
// before `stop` and at the first line it does not take. Returns how many it
// read and counts them in the stream's line number. The third value is not
// read (0).
std::size_t read_fast_scaled_points(InputStream *in, std::size_t stop, const ScaledLines &lines,
                                    PointRecord *records, std::size_t capacity);
