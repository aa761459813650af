// Writes the photoplot file in the current form of the extended Gerber
// format: coordinates of 6 decimals in millimetres (one unit is a
// nanometre), the file's attributes as standard attribute comments
// (G04 #@! ...), one flash a line, and M02* as the end. None of the
// deprecated commands of the default file (%OF, %IP, %LN), no G75, and no
// space outside a string. Every line ends with CR LF.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/plot_coordinate.h"
#include "output/output_stream.h"

// The attribute comments (generating software with its version, file
// function with the layer name, polarity), then %FSLAX46Y46*%, %MOMM*%
// and %LPD*%. The aperture definition and selection follow as in the
// default file.
void write_current_header(OutputStream *out, const char *software_version, const char *layer_name);

// X<x>Y<y>D03*: flash the selected aperture at (x, y), in nanometres.
void write_current_flash(OutputStream *out, std::int32_t x, std::int32_t y);

// M02*
void write_current_end(OutputStream *out);

namespace output_detail {

// The two bytes of `text`, the first in the low byte, at out.
inline void put_two_bytes(char *out, std::uint32_t text) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto pair = static_cast<std::uint16_t>(text);
    std::memcpy(out, &pair, 2);
  } else {
    out[0] = static_cast<char>(text & 0xFF);
    out[1] = static_cast<char>(text >> 8);
  }
}

// A coordinate in the nanometres' digit form (see PlotCoordinate) as the
// current form writes it, "-" and the digits without leading zeros; 16
// bytes of room. Returns the end.
inline char *put_nanometre_digits(char *out, PlotCoordinate coordinate) {
  *out = '-';
  out += is_negative(coordinate);
  const std::uint32_t last = last_digits(coordinate);
  const std::uint64_t shown = digit_text(coordinate) & 0x0F0F0F0F0F0F0F0Fu;
  if (shown == 0) {
    // Below 100 nm: the last two digits, the first only when it is not 0;
    // a zero without the sign it may keep.
    if (last == 0x3030) out -= is_negative(coordinate);
    const bool tens = (last & 0x0F) != 0;
    put_two_bytes(out, tens ? last : last >> 8);
    return out + 1 + tens;
  }
  const unsigned leading_zeros = static_cast<unsigned>(std::countr_zero(shown)) / 8;
  std::uint64_t text = digit_text(coordinate) >> (8 * leading_zeros);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 8; ++i, text >>= 8) reversed = (reversed << 8) | (text & 0xFF);
    text = reversed;
  }
  std::memcpy(out, &text, 8);
  out += 8 - leading_zeros;
  put_two_bytes(out, last);
  return out + 2;
}

// One coordinate as the current form writes it: its digits copied, or its
// value formatted.
inline char *put_nanometre_coordinate(char *out, PlotCoordinate coordinate) {
  if (in_digit_form(coordinate)) return put_nanometre_digits(out, coordinate);
  return format_int32(out, plot_units(coordinate));
}

}  // namespace output_detail

// Room for a flash line of the current form, and for whole-word copies.
constexpr std::size_t current_flash_room = 48;

// X<x>Y<y>D03* and CR LF at `line`, with current_flash_room bytes of room;
// returns the end. The digit forms are copied when both coordinates are in
// theirs (one test for the common case), else each coordinate is written in
// its own form.
inline char *put_current_flash(char *line, PlotCoordinate x, PlotCoordinate y) {
  using namespace output_detail;
  char *p = line;
  *p++ = 'X';
  if (!both_in_digit_form(x, y)) {
    p = put_nanometre_coordinate(p, x);
    *p++ = 'Y';
    p = put_nanometre_coordinate(p, y);
  } else {
    p = put_nanometre_digits(p, x);
    *p++ = 'Y';
    p = put_nanometre_digits(p, y);
  }
  std::memcpy(p, "D03*\r\n", 6);
  return p + 6;
}
