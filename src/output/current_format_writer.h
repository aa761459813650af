// Writes the photoplot file in the current form of the extended Gerber
// format: coordinates of 6 decimals in millimetres (one unit is a
// nanometre), the file's attributes as standard attribute comments
// (G04 #@! ...), one flash a line, and M02* as the end. None of the
// deprecated commands of the default file (%OF, %IP, %LN), no G75, and no
// space outside a string. Every line ends with CR LF.
#pragma once

#include <cstdint>

#include "output/output_stream.h"

// The attribute comments (generating software with its version, file
// function with the layer name, polarity), then %FSLAX46Y46*%, %MOMM*%
// and %LPD*%. The aperture definition and selection follow as in the
// default file.
void write_current_header(OutputStream *out, const char *software_version,
                          const char *layer_name);

// X<x>Y<y>D03*: flash the selected aperture at (x, y), in nanometres.
void write_current_flash(OutputStream *out, std::int32_t x, std::int32_t y);

// M02*
void write_current_end(OutputStream *out);
