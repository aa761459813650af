#include "input/numbers/unit_scaling.h"

#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int max_power_of_ten = 38;  // 10^38 < 2^128

u128 power_of_ten(int exponent) {
  u128 power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

PlotUnitsResult scale_decimal(DecimalNumber number, LengthUnit unit, CoordinateUnit target,
                              std::int32_t *units) {
  const UnitSize size = unit_size(unit, target);
  // 0. Nearly every coordinate: digits * factor fits 64 bits and the power
  //    of ten is small, so steps 1 to 3 are done in 64-bit arithmetic.
  if (number.exponent <= 0 && number.exponent >= -19 &&
      scale_decimal_in_64_bits(number.digits, static_cast<unsigned>(-number.exponent),
                               number.negative, size, units))
    return PlotUnitsResult::ok;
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
