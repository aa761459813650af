// The fast road: runs of lines of the shapes users' tools write, read in
// one pass straight from the input block, without copying them. Every line
// it takes gives the record the general road would give; it leaves every
// other line to the general road. fast_road.cpp lays out which lines those
// are and how they are read.
#pragma once

#include <cstddef>

#include "input/exact_conversion.h"
#include "input/list_bytes.h"
#include "input/point_record.h"

// Reads up to `capacity` lines from the current block into `records`, as
// long as each is of a shape the fast road takes, converts without a fault,
// starts before `stop` and ends within the block; returns how many it read,
// 0 when the next line is not such a line (or the list or the block ends).
// The third value is only ever traced: without `with_third`, it is left 0.
std::size_t read_fast_points(InputStream *in, std::size_t stop, bool with_third,
                             PointRecord *records, std::size_t capacity);

// read_fast_points without touching the stream, for a worker that reads
// its own chunk of the list in its own buffer: starts at `*position` and
// advances it past the lines read, which the caller counts.
std::size_t read_fast_points_at(const InputStream *in, std::size_t *position, std::size_t stop,
                                bool with_third, PointRecord *records, std::size_t capacity);

// For tests only: the fast road's reading of the plain number at the start
// of `text`, a terminated string followed by 8 more readable bytes. Returns
// the byte after it with `*number` set, or null when the text there is not
// a plain number that ends its field.
const char *scan_fast_number(const char *text, DecimalNumber *number);
