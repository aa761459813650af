// Exact decimal-to-binary conversion and millimetre-to-plot-unit scaling.
// All rounding is done in integer arithmetic, so every platform gives the
// same bits whatever its native floating-point formats.
#pragma once

#include <cstdint>

// A decimal number as the scanner found it:
// value = (negative ? -1 : 1) * digits * 10^exponent.
// `digits` holds at most 19 significant decimal digits (so it is below
// 10^19); `exponent` is saturated by the scanner, never wrapped.
struct DecimalNumber {
  std::uint64_t digits;
  std::int64_t exponent;
  bool negative;
};

// The double of a decimal number: the exact value rounded once to a 64-bit
// significand (to nearest, ties to even), then to the nearest double;
// magnitudes of 2^1023 and more are cut toward zero instead, values too
// large for a double become an infinity of their sign and values too small
// a zero of their sign.
double decimal_to_double(DecimalNumber number);

enum class PlotUnitsResult { ok, out_of_range, not_finite };

// Millimetres to plot units (0.0001 mm): floor((mm + 0.00005) * 10000) with
// the sum and the product each rounded to a 64-bit significand. Writes
// *units and returns ok only when the result fits a signed 32-bit integer.
PlotUnitsResult to_plot_units(double mm, std::int32_t *units);

// Same result as to_plot_units(decimal_to_double(number), units), reached
// without the double for the common short decimals.
PlotUnitsResult decimal_to_plot_units(DecimalNumber number, std::int32_t *units);
