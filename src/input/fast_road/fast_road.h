// The fast road: runs of lines of the shapes users' tools write, read in
// one pass straight from the input block, without copying them. Every line
// it takes gives the record the general road would give; it leaves every
// other line to the general road. fast_road.cpp lays out which lines those
// are and how they are read.
//
// A usual line is a line the fast road takes; a run of lines is what one
// call reads, lines of one layout climbing one ladder. (The workers' runs
// are runs of chunks: parallel_conversion.h.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/lines/list_bytes.h"
#include "input/numbers/exact_conversion.h"
#include "input/numbers/unit_scaling.h"
#include "input/reading/point_record.h"

// What the fast road reads a list's lines as: the unit of the list and
// the unit of the records (plot units for the default form, nanometres for
// the current one), and the fields of X and Y, from 1, in either order. The
// third value, field 3, is only ever traced: without `with_third`, it is
// left 0; with it, X and Y must be fields 1 and 2.
struct FastLines {
  LengthUnit unit;
  CoordinateUnit target;
  bool with_third;
  std::int32_t x_column = 1;
  std::int32_t y_column = 2;
};

// The default file's lines: millimetres to plot units.
inline constexpr FastLines default_fast_lines{
    .unit = LengthUnit::millimetre, .target = CoordinateUnit::plot_unit, .with_third = false};

// Reads lines from `bytes[*position]` on into `records`, up to
// `capacity`, as long as each is of a shape the fast road takes, converts
// without a fault, starts before `stop` and ends within the text: the text
// of `bytes` ends in a NUL, and a word (8 bytes) may be read from any place
// up to it, the NUL included, as the input stream's block allows.
// Advances `*position` past the lines read and returns how many, 0 when
// the next line is not such a line. Touches nothing else: a worker reads
// its own chunk of the list in its own buffer so.
std::size_t read_fast_points_at(const unsigned char *bytes, std::size_t *position, std::size_t stop,
                                const FastLines &lines, PointRecord *records, std::size_t capacity);

// read_fast_points_at on the stream's current block from its position,
// which it advances; counts the lines in the stream's line number.
std::size_t read_fast_points(InputStream *in, std::size_t stop, const FastLines &lines,
                             PointRecord *records, std::size_t capacity);
