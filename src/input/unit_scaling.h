// Coordinates in other units than the millimetre of the default file, and
// in the nanometres of the current format: exact decimal scaling.
#pragma once

#include <cstdint>

#include "input/exact_conversion.h"

// The unit of X and Y in the point list.
enum class LengthUnit { millimetre, inch, mil };

// The unit of the coordinates written: the plot unit of the default file
// (0.0001 mm), or the nanometre of the current format (0.000001 mm).
enum class CoordinateUnit { plot_unit, nanometre };

// The size of `unit` in `target` units, exactly: factor * 10^power_of_ten.
struct UnitSize {
  std::uint32_t factor;
  int power_of_ten;
};
UnitSize unit_size(LengthUnit unit, CoordinateUnit target);

// Rule: the exact value of the decimal number (its first 19 significant
// digits, as the scanner keeps them), times the exact size of `unit` in
// `target` units (1 in = 25.4 mm, 1 mil = 0.0254 mm), rounded to the
// nearest integer, halves upward (toward +infinity): 2.5 gives 3 and -2.5
// gives -2. Done in integer arithmetic, so it is the same on every
// platform. Writes *units and returns ok only when the result fits a
// signed 32-bit integer; out_of_range otherwise.
PlotUnitsResult scale_decimal(DecimalNumber number, LengthUnit unit, CoordinateUnit target,
                              std::int32_t *units);
