// Writes a component layer: the format's file of component positions for
// assembly (its X3 revision), in the current form. One flash of the
// component aperture (C,0.300 mm, aperture function ComponentMain, as the
// format requires) at every part's position, carrying the part's
// attributes: .C (designator), .CRot (rotation), .CVal (value), .CFtp
// (footprint), .CPgN (package name). Attributes are cleared after every
// part, so that none carries over to the next.
//
// Attributes are written as standard attribute comments (G04 #@! ...),
// which have the meaning of the %TO/%TA/%TF/%TD commands for readers that
// know attributes, and which readers that do not skip without a word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/output_stream.h"

struct AttributeText {
  const char *text;  // null or empty: the attribute is not written
  std::size_t length;
};

struct ComponentAttributes {
  AttributeText designator;
  bool has_rotation;
  std::int64_t rotation_nanodegrees;  // in (-180, 180] degrees
  AttributeText value;
  AttributeText footprint;
  AttributeText package;
};

// The file attributes (generating software, file function
// Component,L<layer>,Top or Bot, polarity), the format, the unit, the
// polarity, and the component aperture D10, selected.
void write_component_header(OutputStream *out, const char *software_version, bool bottom,
                            std::int32_t layer);

// The attributes of one part, its flash at (x, y) in nanometres, and the
// clearing of the attributes.
void write_component(OutputStream *out, const ComponentAttributes &part, std::int32_t x,
                     std::int32_t y);

// Appends `text` as an attribute field: blanks at either end left out,
// control characters left out, and the characters that end a field or a
// command (\ % * ,) written as \u005C \u0025 \u002A \u002C. UTF-8 is
// copied; other bytes are read as Latin-1 and escaped (0xB5 as \u00B5), C1
// control characters left out. Returns the end; `out` has room for
// 6 * length bytes.
char *escape_attribute(char *out, const char *text, std::size_t length);

// A rotation as a plain decimal: degrees without trailing zeros ("90",
// "-45.5"). `out` has room for 24 bytes; returns the end.
char *format_rotation(char *out, std::int64_t nanodegrees);
