#include "input/unit_scaling.h"

#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int max_power_of_ten = 38;  // 10^38 < 2^128

// 10^0 to 10^19, all below 2^64.
constexpr std::uint64_t powers_of_ten[20] = {
    1u,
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

u128 power_of_ten(int exponent) {
  u128 power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

// Every size is 1 or 254 times a power of ten of the target unit:
// 1 mm = 10^6 nm; 1 in = 254 * 10^3 plot units = 254 * 10^5 nm;
// 1 mil = 254 plot units = 254 * 10^2 nm. (Millimetres to plot units
// keep the rounding of the default file and do not come to scale_decimal;
// the row is still exact: 1 mm = 10^4 plot units.)
UnitSize unit_size(LengthUnit unit, CoordinateUnit target) {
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

PlotUnitsResult scale_decimal(DecimalNumber number, LengthUnit unit, CoordinateUnit target,
                              std::int32_t *units) {
  const UnitSize size = unit_size(unit, target);
  // 0. Nearly every coordinate: digits * factor fits 64 bits and the power
  //    of ten is small, so steps 1 to 3 are done in 64-bit arithmetic.
  const std::int64_t small_power = number.exponent + size.power_of_ten;
  if (number.digits <= UINT64_MAX / 254 && small_power >= -19 && small_power <= 9) {
    const std::uint64_t scaled = number.digits * size.factor;
    std::uint64_t whole, remainder = 0, divisor = 1;
    if (small_power >= 0) {
      // Beyond 2^31 before the power, beyond the range after it.
      if (scaled > 0x80000000u) return PlotUnitsResult::out_of_range;
      whole = scaled * powers_of_ten[small_power];
    } else {
      divisor = powers_of_ten[-small_power];
      whole = scaled / divisor;
      remainder = scaled % divisor;
    }
    // remainder * 2 may not fit: compared with what is left to the divisor.
    const std::uint64_t rest = divisor - remainder;
    const bool up = remainder != 0 && (number.negative ? remainder > rest : remainder >= rest);
    const std::uint64_t magnitude = whole + (up ? 1 : 0);
    if (magnitude > (number.negative ? 0x80000000u : 0x7FFFFFFFu))
      return PlotUnitsResult::out_of_range;
    const auto value = static_cast<std::int64_t>(magnitude);
    *units = static_cast<std::int32_t>(number.negative ? -value : value);
    return PlotUnitsResult::ok;
  }
  // 1. The value in target units is digits * factor * 10^power; digits is
  //    below 10^19 and factor at most 254, so their product fits 72 bits.
  const u128 scaled = static_cast<u128>(number.digits) * size.factor;
  const std::int64_t power = number.exponent + size.power_of_ten;
  // 2. Split it into a whole part and a fraction remainder / divisor.
  u128 whole = 0;
  u128 remainder = 0;
  u128 divisor = 1;
  if (scaled == 0) {
    // zero, whatever its exponent
  } else if (power >= 0) {
    // 10^10 times anything not zero is beyond the 32-bit range already.
    if (power > 10) return PlotUnitsResult::out_of_range;
    whole = scaled * power_of_ten(static_cast<int>(power));
  } else if (power >= -max_power_of_ten) {
    divisor = power_of_ten(static_cast<int>(-power));
    whole = scaled / divisor;
    remainder = scaled % divisor;
  } else {
    // Below 10^-38 of a unit: the value is far less than half a unit.
    remainder = 1;
    divisor = 3;
  }
  // 3. Round to nearest, halves upward: a positive value goes up from a
  //    half on, a negative one only beyond a half (-2.5 gives -2).
  const u128 twice = remainder * 2;
  const bool up = number.negative ? twice > divisor : twice >= divisor;
  const u128 magnitude = whole + (up ? 1 : 0);
  const u128 limit = number.negative ? u128{0x80000000u} : u128{0x7FFFFFFFu};
  if (magnitude > limit) return PlotUnitsResult::out_of_range;
  const auto value = static_cast<std::int64_t>(magnitude);
  *units = static_cast<std::int32_t>(number.negative ? -value : value);
  return PlotUnitsResult::ok;
}
