// Reading the point list: one point a line, X and Y in millimetres.
//
// The list is read as bytes: every carriage return is dropped, a Ctrl-Z
// (0x1A) ends the input, a line runs up to the next line feed, and the first
// empty line (or the end of the input) ends the list. A line keeps at most
// its first 1024 characters; the rest of a longer line is skipped. A NUL
// byte ends the text of its line. A UTF-8 byte-order mark (EF BB BF) at the
// very start of the list is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "input/exact_conversion.h"
#include "input/unit_scaling.h"

constexpr std::size_t line_capacity = 1024;             // characters of one line
constexpr std::size_t line_buffer_size = line_capacity + 1;  // with the terminator
constexpr std::size_t input_buffer_size = 1 << 17;

struct InputStream {
  std::FILE *file;
  std::size_t position;  // next unread byte in buffer
  std::size_t length;    // bytes held in buffer
  bool ended;            // end of file, Ctrl-Z or a read error: nothing more is read
  int error;             // errno of a failed read; 0 while all is well
  std::uint64_t line_number;  // lines handed out so far
  std::uint64_t blocks_read;  // tells one block from the next
  // The block read, then a NUL that stops the scan of a line at the
  // block's end, and room for reading a whole word at any place before it.
  unsigned char buffer[input_buffer_size + 8];
};

// One converted point: coordinates in plot units (0.0001 mm) and the third
// value of the line, which is read but not scaled.
struct PointRecord {
  std::int32_t x;
  std::int32_t y;
  double third;
  // Set by the direct road for the usual coordinates (below 10^8 plot
  // units in magnitude): the eight decimal digits of |x| and |y|, leading
  // zeros included, as characters, the most significant in the lowest byte.
  // The writer copies them instead of formatting x and y again. 0 when not
  // set (a digit text is never 0).
  std::uint64_t x_digits = 0;
  std::uint64_t y_digits = 0;
};

enum class PointFault {
  none,
  x_out_of_range,
  x_not_finite,
  y_out_of_range,
  y_not_finite,
  x_no_number,  // only when numbers are required
  y_no_number,
};

// How the fields of a point line are read: the field numbers (from 1), the
// unit of X and Y, the unit of the record's coordinates, and whether an X
// or Y field without a number at its start is a fault rather than 0.
struct PointReading {
  std::int32_t x_column;
  std::int32_t y_column;
  std::int32_t third_column;
  LengthUnit unit;
  CoordinateUnit coordinate_unit;
  bool numbers_required;
};

// Starts reading `file`, which stays owned by the caller.
void start_input(InputStream *in, std::FILE *file);

// Reads the next line into `line` (line_buffer_size bytes) as a terminated
// string without its line feed; stores an empty string at the end of the
// input. Returns `in`.
InputStream *next_point_line(InputStream *in, char *line);

// Two roads to the next point. read_plain_points reads up to `capacity`
// lines of the usual shape (plain numbers apart by spaces or tabs, within
// the current block, each starting before `stop`, a line start at most the
// block's length) straight from the block into `records`, without the
// copies, as long as each point converts without a fault; it returns how
// many it read, 0 when the next line is not of that shape (or the list or
// the block ends). The third value is only ever traced: without
// `with_third`, a line read straight may leave it 0. next_point_by_line
// takes any line: next_point_line followed by read_point_record, true with
// `*record` and `*fault` set, false at the end of the list; `line` and
// `field` are the buffers those two work in.
std::size_t read_plain_points(InputStream *in, std::size_t stop, bool with_third,
                              PointRecord *records, std::size_t capacity);

// read_plain_points without touching the stream, so that a second thread
// may read a later part of the current block while the first reads on:
// starts at `*position` and advances it past the lines read, which the
// caller counts.
std::size_t read_plain_points_at(const InputStream *in, std::size_t *position, std::size_t stop,
                                 bool with_third, PointRecord *records, std::size_t capacity);

// Where the first line starting at or after `offset` in the current block
// begins: just past the next line feed, or the block's length when none.
std::size_t next_line_start(const InputStream *in, std::size_t offset);

bool next_point_by_line(InputStream *in, char *line, char *field, std::int32_t x_column,
                        std::int32_t y_column, std::int32_t third_column, PointRecord *record,
                        PointFault *fault);

// Builds the record of one line. `field` is a scratch buffer of
// line_buffer_size bytes; the columns are field numbers counted from 1.
// A field without a number reads as 0. Returns the first coordinate that
// does not give a plot unit in the signed 32-bit range, if any.
PointFault read_point_record(const char *line, char *field, std::int32_t x_column,
                             std::int32_t y_column, std::int32_t third_column,
                             PointRecord *record);

// The same, read as `reading` says. With millimetres and plot units it
// gives what read_point_record gives.
PointFault read_point_as(const char *line, char *field, const PointReading &reading,
                         PointRecord *record);

// For tests only: the direct road's reading of the plain number at the
// start of `text`, a terminated string followed by 8 more readable bytes.
// Returns the byte after it with `*number` set, or null when the text there
// is not a plain number that ends its field.
const char *scan_plain_number(const char *text, DecimalNumber *number);
