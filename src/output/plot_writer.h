// Writes the lines of the photoplot file: extended Gerber (RS-274X) in
// millimetres, coordinate format 4.4 with leading zeros omitted, every line
// ended by CR LF whatever the platform.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/plot_coordinate.h"
#include "output/output_stream.h"

// G75* (with its trailing space), %MOMM*%, %OFA0B0*%, %FSLAX44Y44*%,
// %IPPOS*% and %LPD*%.
void write_plot_header(OutputStream *out);

// %LN<name>*%
void write_layer_name(OutputStream *out, const char *name);

// Whether `text` is a diameter as an aperture definition takes it: decimal
// digits with at most one decimal point and at least one digit (0.5, 1,
// .25, 2., 10.000). Anything else (a sign, an exponent, a unit, "*" or
// "%", which end the command, or nothing at all) makes a definition that
// readers take wrongly or not at all.
bool is_diameter_text(const char *text);

// %ADD<number>C,<diameter>*%: a circle aperture, its diameter written
// exactly as passed (one that is_diameter_text refuses would break the
// file).
void write_circle_aperture(OutputStream *out, std::int32_t number, const char *diameter);

// D<number>*
void write_aperture_select(OutputStream *out, std::int32_t number);

// Room for "X<x>Y<y>" (at most 24 characters; the digit copies may store
// whole words past it) and for a whole flash record.
constexpr std::size_t flash_position_room = 24;
constexpr std::size_t flash_record_room = 2 * flash_position_room + 16;

// "X<x>Y<y>" is written at `line` and ends at `end`, in room for a whole
// record: completes it as X<x>Y<y>D02*X<x>Y<y>D03* and CR LF, and returns
// its end. The copy of the position always moves 24 bytes, all read before
// any is stored, as the halves may overlap; what follows it then
// overwrites the surplus.
inline char *finish_flash(char *line, char *end) {
  const std::size_t position_length = static_cast<std::size_t>(end - line);
  std::uint64_t position[3];
  std::memcpy(&position[0], line, 8);
  std::memcpy(&position[1], line + 8, 8);
  std::memcpy(&position[2], line + 16, 8);
  char *p = end;
  std::memcpy(p, "D02*", 4);
  p += 4;
  std::memcpy(p, &position[0], 8);
  std::memcpy(p + 8, &position[1], 8);
  std::memcpy(p + 16, &position[2], 8);
  p += position_length;
  std::memcpy(p, "D03*\r\n", 6);
  return p + 6;
}

// One coordinate as the default file writes it: its digit text copied, or
// its value formatted.
inline char *put_plot_coordinate(char *out, PlotCoordinate coordinate) {
  if (in_digit_form(coordinate))
    return put_digit_text(out, is_negative(coordinate), digit_text(coordinate));
  return format_int32(out, plot_units(coordinate));
}

// X<x>Y<y>D02*X<x>Y<y>D03*: move to the point with the exposure off, then
// flash the selected aperture there, at `line` with flash_record_room
// bytes of room; returns the end. Coordinates are in 0.0001 mm and are
// written in full, never clipped to the eight digits the format announces.
// The move and the flash carry the same coordinates: "X<x>Y<y>" is written
// once and copied into the second half. Here each coordinate is written in
// its own form, as a record with a coordinate in its value form needs.
inline char *put_flash_of_forms(char *line, PlotCoordinate x, PlotCoordinate y) {
  char *p = line;
  *p++ = 'X';
  p = put_plot_coordinate(p, x);
  *p++ = 'Y';
  p = put_plot_coordinate(p, y);
  return finish_flash(line, p);
}

// The same for the record of a point as the reader hands it over: the
// digit texts are copied when both coordinates are in their digit form (one
// test for the common case), else each coordinate is written in its own
// form. Inline: it runs once for every point.
inline char *put_flash(char *line, PlotCoordinate x, PlotCoordinate y) {
  if (!both_in_digit_form(x, y)) return put_flash_of_forms(line, x, y);
  char *p = line;
  *p++ = 'X';
  p = put_digit_text(p, is_negative(x), digit_text(x));
  *p++ = 'Y';
  p = put_digit_text(p, is_negative(y), digit_text(y));
  return finish_flash(line, p);
}

// %M<code>*%, the code with at least two digits: %M02*%.
void write_plot_end(OutputStream *out, std::int32_t code);
