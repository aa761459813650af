// A picture of a photoplot file, as SVG 1.1 text, made from the file's own
// bytes as they are written: every flash a circle of its aperture's
// diameter at its place, the extent, the origin with millimetre ticks and
// a scale bar, and on a component layer each part's designator at its
// flash and the side in the title.
//
// The photoplot bytes are read by the small grammar this program writes:
// %MOMM*% or %MOIN*%, %FSLAX..Y..*%, %ADDnnC,d*%, %LNname*%, Dnn*,
// X..Y..D0n* (the legacy form's X..Y..D02*X..Y..D03* as well), G04 #@!
// TF.FileFunction and TO.C attributes, M02 or %M02*%. Anything else is
// passed over. So the picture serves every form and every road without
// touching the conversion.
//
// Layout. The extent is known only at the end, and the picture is
// streamed (it may be as long as the file), so nothing can be written
// ahead of it and patched: the flashes go first into
// <defs><g id="xy2gerber-preview-flashes">, in the file's own integer
// units (Y as the file gives it), and at the end a nested
// <svg viewBox="..."> sized to the extent draws the frame, <use>s the
// group flipped by scale(1,-1) so that Y points up, and adds the axes,
// ticks, scale bar and title. The root is 100% wide and high and the view
// keeps its aspect ratio, so the picture fills whatever holds it, a
// browser's window or an element of a page. No style sheet: a <style> in
// an SVG shown inline in a page would style the page too.
//
// Every number is an integer of the file's units or a decimal made from
// one by integer arithmetic: the bytes are the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/output_stream.h"

constexpr std::size_t picture_word_room = 8192;       // one Gerber word; longer ones are cut
constexpr std::size_t picture_radius_room = 24;       // a radius as the picture writes it
constexpr std::size_t picture_designator_room = 160;  // a designator, escaped for XML
constexpr std::size_t picture_layer_room = 64;
constexpr std::size_t picture_output_room = 1 << 16;
constexpr std::int32_t picture_first_aperture = 10;
constexpr std::int32_t picture_apertures = 10016;  // D10 to D10025: --sizes makes at most 10000

// A circle aperture as the picture draws it: its radius in the file's
// units, as text, and rounded up for the frame.
struct PictureAperture {
  char radius[picture_radius_room];  // empty: not defined
  std::int64_t radius_up;
};

// All the state of one picture, of fixed size: some 395 KB (the aperture
// table, 10016 x 32 bytes; a word of 8 KB; 64 KB of output buffer),
// whatever the length of the file. Too large for a stack: the caller takes
// it from the heap.
struct BoardPicture {
  ByteSink svg;
  bool svg_failed;
  char out[picture_output_room];
  std::size_t out_used;
  // Reading the photoplot bytes.
  char word[picture_word_room];
  std::size_t word_length;
  bool in_extended;  // between the two % of an extended command
  bool ended;        // the end of the file was read
  bool inches;       // %MOIN*%
  int decimals;      // of the coordinates, from %FS...*%
  std::int32_t selected;
  std::int64_t x, y;  // the current point
  // The file's layer.
  char layer[picture_layer_room];
  bool component_layer;
  bool bottom;
  std::int32_t copper_layer;
  char designator[picture_designator_room];  // the part whose flash comes next, escaped
  // What was drawn.
  std::uint64_t flashes;
  std::int64_t min_x, max_x, min_y, max_y;
  std::int64_t largest_radius;
  PictureAperture apertures[picture_apertures];
};

// Starts a picture whose SVG bytes go to `svg`, in order.
void start_board_picture(BoardPicture *picture, ByteSink svg);

// A ByteSink `take`: hand it every photoplot byte in order (context = the
// BoardPicture*). Returns false once the svg sink failed.
bool take_photoplot_bytes(void *picture, const char *bytes, std::size_t count);

// Ends the picture; false when the svg sink failed or the photoplot bytes
// were not a whole file.
bool finish_board_picture(BoardPicture *picture);

// Internal to the picture's two source files: the SVG text's writers and
// the frame written at the end.
void put_picture_text(BoardPicture *picture, const char *text);
void put_picture_bytes(BoardPicture *picture, const char *bytes, std::size_t count);
void put_picture_int(BoardPicture *picture, std::int64_t value);
// `value` in the file's units as a decimal of millimetres (or inches).
void put_picture_length(BoardPicture *picture, std::int64_t value);
void write_picture_frame(BoardPicture *picture);
