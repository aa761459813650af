// Writes the lines of the photoplot file: extended Gerber (RS-274X) in
// millimetres, coordinate format 4.4 with leading zeros omitted, every line
// ended by CR LF whatever the platform.
#pragma once

#include <cstdint>

#include "output/output_stream.h"

// G75* (with its trailing space), %MOMM*%, %OFA0B0*%, %FSLAX44Y44*%,
// %IPPOS*% and %LPD*%.
void write_plot_header(OutputStream *out);

// %LN<name>*%
void write_layer_name(OutputStream *out, const char *name);

// %AD<text>*%, the text written exactly as passed, e.g. D10C,0.5.
void write_aperture_definition(OutputStream *out, const char *text);

// D<number>*
void write_aperture_select(OutputStream *out, std::int32_t number);

// X<x>Y<y>D02*X<x>Y<y>D03*: move to the point with the exposure off, then
// flash the selected aperture there. Coordinates are in 0.0001 mm and are
// written in full, never clipped to the eight digits the format announces.
void write_flash(OutputStream *out, std::int32_t x, std::int32_t y);

// %M<code>*%, the code with at least two digits: %M02*%.
void write_plot_end(OutputStream *out, std::int32_t code);
