// What the rungs of the fast road's ladders share (see fast_road.cpp).
// Used by the rung headers only.
#pragma once

#include "common/plot_coordinate.h"

namespace fast_rungs {

// A rung: reads the coordinate at `start`, returns the byte after it, or
// null when the number there is not one it takes.
using Rung = const unsigned char *(*)(const unsigned char *start, PlotCoordinate *coordinate);

// The rung `read` as a function of its own, which is never inlined: the
// rare rungs stay out of the loops that read the common numbers.
template <Rung read>
[[gnu::noinline]] const unsigned char *out_of_line(const unsigned char *start,
                                                   PlotCoordinate *coordinate) {
  return read(start, coordinate);
}

// Calls the rung `read` out of line with a coordinate of its own, copied
// back, so that the caller's coordinate never has its address taken and
// can stay in registers: the one way a ladder reaches a rarer rung.
template <Rung read>
[[gnu::always_inline]] inline const unsigned char *apart(const unsigned char *start,
                                                         PlotCoordinate *coordinate) {
  PlotCoordinate own = coordinate_of_units(0);
  const unsigned char *const end = out_of_line<read>(start, &own);
  *coordinate = own;
  return end;
}

}  // namespace fast_rungs
