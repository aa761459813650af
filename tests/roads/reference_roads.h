// The reader's and writer's roads in the plain forms the tests, the fuzz
// targets and the benchmarks compare with: one line read by the general
// road with the default columns, the fast road's number alone, a flash
// written alone. The program itself runs the roads these call, through
// the list reader (input/list_reading.h), the fast road's batches and the
// file's form (output/plot_format.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/fast_road/fast_road.h"
#include "input/list/general_road.h"
#include "output/plot_writer.h"

// Builds the record of one line as the general road reads it in
// millimetres to plot units. `field` is a scratch buffer of
// line_buffer_size bytes; the columns are field numbers counted from 1.
// A field without a number reads as 0. Returns the first coordinate that
// does not give a plot unit in the signed 32-bit range, if any. The
// general road leaves the digit texts unknown.
PointFault read_point_record(const char *line, char *field, std::int32_t x_column,
                             std::int32_t y_column, std::int32_t third_column, PointRecord *record);

// The next line's point: read_list_line into `line`, then
// read_point_record with `field`. True with `*record` and `*fault` set;
// false at the end of the list.
bool next_point_general(InputStream *in, char *line, char *field, std::int32_t x_column,
                        std::int32_t y_column, std::int32_t third_column, PointRecord *record,
                        PointFault *fault);

// The fast road on the default file's lines, in millimetres to plot
// units, with or without the third value.
inline std::size_t read_fast_points(InputStream *in, std::size_t stop, bool with_third,
                                    PointRecord *records, std::size_t capacity) {
  FastLines lines = default_fast_lines;
  lines.with_third = with_third;
  return read_fast_points(in, stop, lines, records, capacity);
}

// The fast road's reading of the plain number at the start of `text`, a
// terminated string followed by 8 more readable bytes. Returns the byte
// after it with `*number` set, or null when the text there is not a plain
// number that ends its field.
const char *scan_fast_number(const char *text, DecimalNumber *number);

// One flash line of the default form, alone.
inline void write_flash(OutputStream *out, std::int32_t x, std::int32_t y) {
  commit_output(out, put_flash(reserve_output(out, flash_record_room), coordinate_of_units(x),
                               coordinate_of_units(y)));
}

inline void write_flash(OutputStream *out, PlotCoordinate x, PlotCoordinate y) {
  commit_output(out, put_flash(reserve_output(out, flash_record_room), x, y));
}
