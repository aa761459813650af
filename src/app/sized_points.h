// Points with a diameter of their own (--sizes): the driver's step between
// the reader, which gives each point's diameter, and the aperture table of
// the writer.
#pragma once

#include <cstdint>

#include "input/list_reading.h"
#include "output/aperture_table.h"

// The argument's aperture text as a diameter in nanometres, for the points
// whose size cell is empty; 0 when it is no such diameter (0, or more
// than 6 decimals).
std::int64_t size_of_argument(const char *ap);

// Selects the aperture of the point just read (progress->point_size, or
// `argument_size` for an empty cell), defining it first when it is new.
// False, with progress->fault set for `line`, when the cell was empty and
// the argument gives no diameter, or when the table of apertures is full.
bool select_point_aperture(OutputStream *out, ApertureTable *table, ListProgress *progress,
                           std::int64_t argument_size, std::uint64_t line);
