#include "input/offset_scaling.h"

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// Decimals of a target unit kept exactly. The value's digits below them
// are dropped and remembered (`*sticky`); the offset never has any there.
constexpr int kept_decimals = 18;
// Magnitudes beyond 2^50 target units are out of range whatever the
// offset (which stays below 2^48 of them): with 18 decimals that is below
// 2^110, far inside 128 bits.
constexpr u128 magnitude_limit = (static_cast<u128>(1) << 50) * 1000000000u * 1000000000u;

// digits * factor * 10^(power + decimals), toward zero; false beyond the
// limit.
bool scaled_term(DecimalNumber number, UnitSize size, int decimals, i128 *term, bool *sticky) {
  u128 magnitude = static_cast<u128>(number.digits) * size.factor;
  std::int64_t shift = number.exponent + size.power_of_ten + decimals;
  *sticky = false;
  if (magnitude == 0) shift = 0;
  for (; shift > 0; --shift) {
    magnitude *= 10;
    if (magnitude > magnitude_limit) return false;
  }
  if (shift < -38) {
    *sticky = magnitude != 0;
    magnitude = 0;
  }
  for (; shift < 0; ++shift) {
    *sticky = *sticky || magnitude % 10 != 0;
    magnitude /= 10;
  }
  if (magnitude > magnitude_limit) return false;
  *term = number.negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
  return true;
}

}  // namespace

PlotUnitsResult scale_with_offset(DecimalNumber value, LengthUnit value_unit, DecimalNumber offset,
                                  LengthUnit offset_unit, CoordinateUnit target,
                                  std::int32_t *units) {
  const UnitSize value_size = unit_size(value_unit, target);
  const UnitSize offset_size = unit_size(offset_unit, target);
  // As many decimals as either term needs, up to kept_decimals.
  std::int64_t decimals = 0;
  if (value.digits != 0 && -(value.exponent + value_size.power_of_ten) > decimals)
    decimals = -(value.exponent + value_size.power_of_ten);
  if (offset.digits != 0 && -(offset.exponent + offset_size.power_of_ten) > decimals)
    decimals = -(offset.exponent + offset_size.power_of_ten);
  if (decimals > kept_decimals) decimals = kept_decimals;
  i128 a = 0, b = 0;
  bool value_sticky = false, offset_sticky = false;
  if (!scaled_term(value, value_size, static_cast<int>(decimals), &a, &value_sticky) ||
      !scaled_term(offset, offset_size, static_cast<int>(decimals), &b, &offset_sticky))
    return PlotUnitsResult::out_of_range;
  // The exact sum is (a + b + r) / 10^decimals, where r, below one in
  // magnitude, has the value's sign when digits were dropped (sticky).
  i128 divisor = 1;
  for (std::int64_t i = 0; i < decimals; ++i) divisor *= 10;
  const i128 sum = a + b;
  i128 whole = sum / divisor;
  i128 remainder = sum % divisor;
  if (remainder < 0) {
    remainder += divisor;
    whole -= 1;
  }
  // Halves upward. The divisor is even whenever digits were dropped, so a
  // remainder off the half by one or more stays on its side whatever r is;
  // at the half exactly, r decides, and without r the half goes up.
  bool up;
  if (2 * remainder != divisor)
    up = 2 * remainder > divisor;
  else
    up = !value_sticky || !value.negative;
  const i128 result = whole + (up ? 1 : 0);
  if (result > INT32_MAX || result < INT32_MIN) return PlotUnitsResult::out_of_range;
  *units = static_cast<std::int32_t>(result);
  return PlotUnitsResult::ok;
}
