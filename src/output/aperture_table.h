// The apertures of a file with a diameter for each point: one circle
// aperture for every distinct diameter, numbered D10, D11, ... in the order
// of first use. Each is defined (%ADD..C,...*%) just before its first
// flash, which the format allows anywhere before the aperture's first use,
// and selected (D..*) only when the next flash needs another one. The
// table is bounded, so that memory stays constant however long the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/output_stream.h"

constexpr std::int32_t max_sized_apertures = 10000;
constexpr std::size_t aperture_slots = 16384;  // a power of two above the bound

struct ApertureTable {
  std::int32_t count;     // apertures defined
  std::int32_t selected;  // the aperture number selected, 0 before the first
  // Open addressing by diameter: a slot of diameter 0 is free.
  std::int64_t slot_diameter[aperture_slots];  // nanometres
  std::int32_t slot_number[aperture_slots];
};

void start_aperture_table(ApertureTable *table);

// Makes the aperture of `nanometres` (1 to 2147483647) the selected one,
// writing its definition when it is new and its selection when it is not
// selected already. False, with nothing written, when it would be one
// aperture more than max_sized_apertures.
bool select_sized_aperture(OutputStream *out, ApertureTable *table, std::int64_t nanometres);

// The diameter as the aperture definition writes it: millimetres without
// trailing zeros (500000 nm is "0.5", 2000000 nm is "2"). `text` holds at
// least 24 bytes; returns the end of the text, which is terminated.
char *format_diameter(char *text, std::int64_t nanometres);
