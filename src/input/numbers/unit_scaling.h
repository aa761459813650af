// Coordinates in other units than the millimetre of the default file, and
// in the nanometres of the current format: exact decimal scaling.
#pragma once

#include <cstdint>

#include "common/plot_coordinate.h"
#include "input/numbers/exact_conversion.h"

// The unit of X and Y in the point list.
enum class LengthUnit { millimetre, inch, mil };

// The size of `unit` in `target` units, exactly: factor * 10^power_of_ten.
struct UnitSize {
  std::uint32_t factor;
  int power_of_ten;
};
// Every size is 1 or 254 times a power of ten of the target unit:
// 1 mm = 10^6 nm; 1 in = 254 * 10^3 plot units = 254 * 10^5 nm;
// 1 mil = 254 plot units = 254 * 10^2 nm. (Millimetres to plot units
// keep the rounding of the default file and do not come to scale_decimal;
// the row is still exact: 1 mm = 10^4 plot units.)
constexpr UnitSize unit_size(LengthUnit unit, CoordinateUnit target) {
  const int extra = target == CoordinateUnit::nanometre ? 2 : 0;
  switch (unit) {
    case LengthUnit::inch:
      return {254, 3 + extra};
    case LengthUnit::mil:
      return {254, 0 + extra};
    case LengthUnit::millimetre:
      break;
  }
  return {1, 4 + extra};
}

// Rule: the exact value of the decimal number (its first 19 significant
// digits, as the scanner keeps them), times the exact size of `unit` in
// `target` units (1 in = 25.4 mm, 1 mil = 0.0254 mm), rounded to the
// nearest integer, halves upward (toward +infinity): 2.5 gives 3 and -2.5
// gives -2. Done in integer arithmetic, so it is the same on every
// platform. Writes *units and returns ok only when the result fits a
// signed 32-bit integer; out_of_range otherwise.
PlotUnitsResult scale_decimal(DecimalNumber number, LengthUnit unit, CoordinateUnit target,
                              std::int32_t *units);

// 10^0 to 10^19, every power of ten below 2^64.
constexpr std::uint64_t powers_of_ten_64[20] = {1u,
                                                10u,
                                                100u,
                                                1000u,
                                                10000u,
                                                100000u,
                                                1000000u,
                                                10000000u,
                                                100000000u,
                                                1000000000u,
                                                10000000000u,
                                                100000000000u,
                                                1000000000000u,
                                                10000000000000u,
                                                100000000000000u,
                                                1000000000000000u,
                                                10000000000000000u,
                                                100000000000000000u,
                                                1000000000000000000u,
                                                10000000000000000000u};

// scale_decimal for nearly every coordinate, inline for the fast road:
// `digits` (below 2^64 / 254) times the unit's size times 10^-decimals
// worked out in 64-bit arithmetic, by the same rule. True with *units set;
// false when that arithmetic cannot decide (a power of ten beyond its
// reach) or the result is out of range, which scale_decimal then tells.
inline bool scale_decimal_in_64_bits(std::uint64_t digits, unsigned decimals, bool negative,
                                     UnitSize size, std::int32_t *units) {
  const std::int64_t power = static_cast<std::int64_t>(size.power_of_ten) - decimals;
  if (digits > UINT64_MAX / 254 || power < -19 || power > 9) return false;
  const std::uint64_t scaled = digits * size.factor;
  std::uint64_t whole, remainder = 0, divisor = 1;
  if (power >= 0) {
    // Beyond 2^31 before the power, beyond the range after it.
    if (scaled > 0x80000000u) return false;
    whole = scaled * powers_of_ten_64[power];
  } else {
    divisor = powers_of_ten_64[-power];
    whole = scaled / divisor;
    remainder = scaled % divisor;
  }
  // Halves upward: remainder * 2 may not fit, so it is compared with what
  // is left to the divisor.
  const std::uint64_t rest = divisor - remainder;
  const bool up = remainder != 0 && (negative ? remainder > rest : remainder >= rest);
  const std::uint64_t magnitude = whole + (up ? 1 : 0);
  if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return false;
  const auto value = static_cast<std::int64_t>(magnitude);
  *units = static_cast<std::int32_t>(negative ? -value : value);
  return true;
}
