#include "input/numbers/offset_scaling.h"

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

// The scaled transform. Its terms can need far more than 128 bits (a value
// of 19 digits with 60 decimals, times a factor of 13 digits), so they are
// worked out in a decimal integer of fixed size:
//  1. Each term becomes an integer count of 10^E target units, E the
//     smallest power either term needs (at least -80): the value
//     digits * unit factor * 10^(its power - E), the offset likewise.
//  2. Their signed sum S is multiplied by the factor's digits m: the exact
//     result is S * m / 10^(s - E), s the factor's decimals.
//  3. That quotient is rounded once, halves toward +infinity.
// A value whose power lies below -80 (below 10^-60 target units, its
// digits being fewer than 20) is left out of the sum and remembered by its
// sign (sticky). The offset's and the factor's decimals are bounded (9
// each), so the rest of the result then lies on a grid of 10^-18 units or
// coarser: a value that small, times a factor below 10^4, cannot carry it
// across a half or an integer. It only decides a result exactly at a half,
// toward its sign.
namespace {

constexpr int limb_count = 16;  // 144 decimal digits
constexpr std::uint32_t limb_base = 1000000000;
constexpr int limb_digits = 9;
constexpr int tiny_power = -80;

// A magnitude in base 10^9, least significant limb first.
struct BigDecimal {
  std::uint32_t limb[limb_count];
};

BigDecimal big_of(std::uint64_t value) {
  BigDecimal big{};
  for (int i = 0; value != 0; ++i, value /= limb_base)
    big.limb[i] = static_cast<std::uint32_t>(value % limb_base);
  return big;
}

// *big *= factor (below 10^18); false on overflow.
bool multiply(BigDecimal *big, std::uint64_t factor) {
  u128 carry = 0;
  for (std::uint32_t &limb : big->limb) {
    const u128 product = static_cast<u128>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product % limb_base);
    carry = product / limb_base;
  }
  return carry == 0;
}

// *big *= 10^power (power >= 0); false on overflow.
bool shift_up(BigDecimal *big, int power) {
  for (; power >= limb_digits; power -= limb_digits)
    if (!multiply(big, limb_base)) return false;
  std::uint64_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  return multiply(big, rest);
}

int compare(const BigDecimal &a, const BigDecimal &b) {
  for (int i = limb_count - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

// a + b; false on overflow.
bool add(const BigDecimal &a, const BigDecimal &b, BigDecimal *sum) {
  std::uint32_t carry = 0;
  for (int i = 0; i < limb_count; ++i) {
    const std::uint32_t limb = a.limb[i] + b.limb[i] + carry;
    carry = limb >= limb_base ? 1 : 0;
    sum->limb[i] = limb - carry * limb_base;
  }
  return carry == 0;
}

// a - b, for a >= b.
BigDecimal subtract(const BigDecimal &a, const BigDecimal &b) {
  BigDecimal difference{};
  std::uint32_t borrow = 0;
  for (int i = 0; i < limb_count; ++i) {
    const std::uint32_t take = b.limb[i] + borrow;
    borrow = a.limb[i] < take ? 1 : 0;
    difference.limb[i] = a.limb[i] + borrow * limb_base - take;
  }
  return difference;
}

// The quotient and remainder of big / 10^power (power >= 0).
void split_at(const BigDecimal &big, int power, BigDecimal *quotient, BigDecimal *remainder) {
  *quotient = BigDecimal{};
  *remainder = BigDecimal{};
  const int limbs = power / limb_digits;
  std::uint32_t divisor = 1;
  for (int i = 0; i < power % limb_digits; ++i) divisor *= 10;
  for (int i = 0; i < limbs && i < limb_count; ++i) remainder->limb[i] = big.limb[i];
  std::uint64_t carry = 0;
  for (int i = limb_count - 1; i >= limbs; --i) {
    const std::uint64_t current = carry * limb_base + big.limb[i];
    quotient->limb[i - limbs] = static_cast<std::uint32_t>(current / divisor);
    carry = current % divisor;
  }
  if (limbs < limb_count) remainder->limb[limbs] = static_cast<std::uint32_t>(carry);
}

// A signed term: digits * unit factor * 10^(exponent + unit power - base).
bool term_of(DecimalNumber number, UnitSize size, std::int64_t base, BigDecimal *term) {
  *term = big_of(number.digits);
  if (!multiply(term, size.factor)) return false;
  const std::int64_t shift = number.exponent + size.power_of_ten - base;
  if (number.digits == 0) return true;
  return shift >= 0 && shift < limb_count * limb_digits && shift_up(term, static_cast<int>(shift));
}

}  // namespace

PlotUnitsResult scale_by_factor(DecimalNumber value, LengthUnit value_unit, DecimalNumber offset,
                                LengthUnit offset_unit, DecimalNumber factor, CoordinateUnit target,
                                std::int32_t *units) {
  const UnitSize value_size = unit_size(value_unit, target);
  const UnitSize offset_size = unit_size(offset_unit, target);
  const std::int64_t value_power = value.exponent + value_size.power_of_ten;
  const std::int64_t offset_power = offset.exponent + offset_size.power_of_ten;
  // A value of 10^20 target units or more is out of range, whatever the
  // factor (at least 10^-9) and the offset.
  if (value.digits != 0 && value_power > 20) return PlotUnitsResult::out_of_range;
  // 1. The base power E, and the value left out when wholly below it.
  const bool tiny = value.digits != 0 && value_power < tiny_power;
  std::int64_t base = 0;
  if (value.digits != 0 && !tiny && value_power < base) base = value_power;
  if (offset.digits != 0 && offset_power < base) base = offset_power;
  BigDecimal a{}, b{};
  if (!tiny && !term_of(value, value_size, base, &a)) return PlotUnitsResult::out_of_range;
  if (!term_of(offset, offset_size, base, &b)) return PlotUnitsResult::out_of_range;
  // The signed sum.
  const bool a_negative = value.negative && value.digits != 0 && !tiny;
  const bool b_negative = offset.negative && offset.digits != 0;
  BigDecimal sum{};
  bool negative = false;
  if (a_negative == b_negative) {
    if (!add(a, b, &sum)) return PlotUnitsResult::out_of_range;
    negative = a_negative;
  } else if (compare(a, b) >= 0) {
    sum = subtract(a, b);
    negative = a_negative;
  } else {
    sum = subtract(b, a);
    negative = b_negative;
  }
  // 2. Times the factor's digits.
  if (!multiply(&sum, factor.digits)) return PlotUnitsResult::out_of_range;
  // 3. Divided by 10^(s - E), rounded once.
  const std::int64_t power = -factor.exponent - base;
  BigDecimal quotient{}, remainder{};
  split_at(sum, static_cast<int>(power), &quotient, &remainder);
  for (int i = 2; i < limb_count; ++i)
    if (quotient.limb[i] != 0) return PlotUnitsResult::out_of_range;
  const auto whole = static_cast<i128>(quotient.limb[1]) * limb_base + quotient.limb[0];
  // The remainder against half the divisor, 5 * 10^(power - 1).
  int against_half = -1;
  bool exact = true;
  for (const std::uint32_t limb : remainder.limb) exact = exact && limb == 0;
  if (power > 0) {
    BigDecimal half = big_of(5);
    shift_up(&half, static_cast<int>(power - 1));
    against_half = compare(remainder, half);
  }
  // The signed value is floor + frac: for a negative sum, floor is
  // -whole - 1 and frac is 1 - remainder unless the remainder is 0.
  const i128 floor = negative ? -whole - (exact ? 0 : 1) : whole;
  const int frac_against_half = exact ? -1 : negative ? -against_half : against_half;
  bool up = frac_against_half > 0;
  if (frac_against_half == 0) up = !tiny || !value.negative;
  const i128 result = floor + (up ? 1 : 0);
  if (result > INT32_MAX || result < INT32_MIN) return PlotUnitsResult::out_of_range;
  *units = static_cast<std::int32_t>(result);
  return PlotUnitsResult::ok;
}
