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

// For tests only: the first rounding on its own. For digits not zero and
// -342 <= exponent <= 308, the exact value rounded to 64 significant bits
// is significand * 2^exponent2 with the top bit of significand set (the
// sign is left out). `multi_limb` forces the arithmetic that otherwise
// serves only the exponents beyond the reach of 128-bit products and
// quotients, so that the two can be compared.
struct RoundedDecimal {
  std::uint64_t significand;
  std::int64_t exponent2;
};
RoundedDecimal round_decimal_to_64_bits(DecimalNumber number, bool multi_limb);

// The two commonest cases, inline for the point reader's loop; each gives
// what the full function gives, or false when it does not apply.
//
// decimal_to_plot_units for a value with at most four decimals, a whole
// number N of plot units: the result is N (see decimal_to_plot_units for
// why the roundings cannot move it), when it fits the signed 32-bit range.
inline bool whole_plot_units(std::uint64_t digits, std::int64_t exponent, bool negative,
                             std::int32_t *units) {
  static constexpr std::uint64_t scale[] = {10000, 1000, 100, 10, 1};
  if (exponent > 0 || exponent < -4 || digits > 0xFFFFFFFFu) return false;
  const std::uint64_t magnitude = digits * scale[-exponent];
  if (magnitude > 0x7FFFFFFFu + std::uint64_t{negative}) return false;
  *units = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
  return true;
}

// decimal_to_double for a whole number up to 2^53, which a double holds
// exactly: no rounding happens.
inline bool whole_number_double(std::uint64_t digits, std::int64_t exponent, bool negative,
                                double *value) {
  if (exponent != 0 || digits > std::uint64_t{1} << 53) return false;
  const double magnitude = static_cast<double>(digits);
  *value = negative ? -magnitude : magnitude;
  return true;
}
