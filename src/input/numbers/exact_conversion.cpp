// Exact decimal-to-binary conversion and millimetre-to-plot-unit scaling.
//
// Both conversions are defined by the rounding of an x87 unit working with
// 64-bit significands: every intermediate result is the exact value rounded
// once to 64 significant bits (to nearest, ties to even). We never use
// long double or floating-point arithmetic for this: long double is 80 bits
// only on x86. Instead each step computes the exact value in integers
// (128-bit products and quotients, or a small fixed-size multi-limb number)
// and rounds it by hand, so every platform produces the same bits.
#include "input/numbers/exact_conversion.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "common/bit_pattern.h"

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ typedef unsigned __int128 u128;

constexpr u64 top_bit = u64{1} << 63;

template <int N>
constexpr std::array<u64, N> powers_of(u64 base) {
  std::array<u64, N> table{};
  u64 power = 1;
  for (int i = 0; i < N; ++i) {
    table[static_cast<std::size_t>(i)] = power;
    power *= base;
  }
  return table;
}

// 5^0 .. 5^27: 5^27 < 2^63 is the largest power of five in one limb.
constexpr std::array<u64, 28> pow5 = powers_of<28>(5);
// 10^0 .. 10^19: 10^19 < 2^64.
constexpr std::array<u64, 20> pow10 = powers_of<20>(10);

// A positive value sig * 2^exp2 with the top bit of sig set: the shape of
// an x87 extended-precision number (exponent range aside).
struct Extended {
  u64 sig;
  i64 exp2;
};

// Rounds x (not zero) plus an infinitesimal `sticky` part below it to 64
// significant bits, to nearest with ties to even. The result is
// sig * 2^exp2 relative to x's units. `sticky` may only be set when x has
// more than 64 significant bits, so that the sticky part lies below the
// rounding position.
inline Extended round_to_64(u128 x, bool sticky) {
  const u64 high = static_cast<u64>(x >> 64);
  if (high == 0) {
    const u64 low = static_cast<u64>(x);
    const int zeros = std::countl_zero(low);
    return {low << zeros, -zeros};
  }
  const int shift = 64 - std::countl_zero(high);  // 1..64 bits drop out
  u64 sig = static_cast<u64>(x >> shift);
  // The dropped bits, moved to the top of a word: compare against a half.
  const u64 dropped = static_cast<u64>((x << (128 - shift)) >> 64);
  const bool up = dropped > top_bit || (dropped == top_bit && (sticky || (sig & 1) != 0));
  i64 exp2 = shift;
  if (up && ++sig == 0) {  // carried out of the significand: 2^64
    sig = top_bit;
    ++exp2;
  }
  return {sig, exp2};
}

constexpr u64 sign_mask = top_bit;
constexpr u64 fraction_mask = (u64{1} << 52) - 1;
constexpr u64 infinity_bits = u64{0x7FF} << 52;

double with_sign(u64 bits, bool negative) {
  return bit_pattern_as<double>(bits | (negative ? sign_mask : 0));
}

// The second rounding: from 64 significant bits to a double.
//  - Below 2^1023: to nearest, ties to even; below 2^-1022 the double has
//    fewer significant bits (gradual underflow) and the rounding is to the
//    nearest multiple of 2^-1074, so values up to 2^-1075 become zero.
//  - From 2^1023 to below 2^1024: the significand is cut to 53 bits,
//    toward zero, so nothing in this binade rounds up to an infinity.
//  - From 2^1024: an infinity.
inline double extended_to_double(Extended x, bool negative) {
  const i64 top = x.exp2 + 63;  // x lies in [2^top, 2^(top+1))
  if (top >= 1024) return with_sign(infinity_bits, negative);
  if (top == 1023) {
    const u64 bits = (u64{2046} << 52) | ((x.sig >> 11) & fraction_mask);
    return with_sign(bits, negative);
  }
  if (top >= -1022) {
    u64 mantissa = x.sig >> 11;
    const u64 rest = x.sig & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (mantissa & 1) != 0)) ++mantissa;
    // A carry to 2^53 moves the value up one binade (2^1023 at most).
    i64 biased = top + 1023;
    if (mantissa >> 53 != 0) {
      mantissa >>= 1;
      ++biased;
    }
    const u64 bits = (static_cast<u64>(biased) << 52) | (mantissa & fraction_mask);
    return with_sign(bits, negative);
  }
  // Subnormal or zero: keep the bits at and above 2^-1074.
  const i64 shift = -1074 - x.exp2;               // at least 12 here
  if (shift > 64) return with_sign(0, negative);  // below 2^-1075
  u64 mantissa = 0;
  bool up = false;
  if (shift == 64) {
    up = x.sig > top_bit;  // exactly 2^-1075 is a tie and goes to zero
  } else {
    mantissa = x.sig >> shift;
    const u64 rest = x.sig & ((u64{1} << shift) - 1);
    const u64 half = u64{1} << (shift - 1);
    up = rest > half || (rest == half && (mantissa & 1) != 0);
  }
  if (up) ++mantissa;  // 2^52 here is the smallest normal, encoded alike
  return with_sign(mantissa, negative);
}

// Exponent limits beyond which the result is known without arithmetic.
// With 1 <= digits < 10^19: digits * 10^309 > 2^1024 is always infinite,
// and digits * 10^-343 < 10^-324 < 2^-1075 always becomes zero.
constexpr i64 infinite_from = 309;
constexpr i64 zero_below = -342;

// ---------------------------------------------------------------------------
// Multi-limb path for exponents beyond the reach of 128-bit arithmetic.
//
// The largest number held is below 2 * 5^342 < 2^797 (the divisor path) or
// below 10^19 * 5^308 < 2^780 (the multiplier path); 16 limbs of 64 bits
// hold 1024 bits.

constexpr int big_limbs = 16;

// Little-endian limbs; limb[size - 1] is not zero unless size is 0.
struct Big {
  std::array<u64, big_limbs> limb;
  int size;
};

Big big_from(u64 value) {
  Big b{};
  b.limb[0] = value;
  b.size = value != 0 ? 1 : 0;
  return b;
}

void big_multiply(Big *b, u64 factor) {
  u64 carry = 0;
  for (int i = 0; i < b->size; ++i) {
    const u128 product = static_cast<u128>(b->limb[static_cast<std::size_t>(i)]) * factor + carry;
    b->limb[static_cast<std::size_t>(i)] = static_cast<u64>(product);
    carry = static_cast<u64>(product >> 64);
  }
  if (carry != 0) b->limb[static_cast<std::size_t>(b->size++)] = carry;
}

void big_multiply_pow5(Big *b, i64 n) {
  for (; n >= 27; n -= 27) big_multiply(b, pow5[27]);
  if (n > 0) big_multiply(b, pow5[static_cast<std::size_t>(n)]);
}

i64 big_bit_length(const Big &b) {
  if (b.size == 0) return 0;
  const u64 top = b.limb[static_cast<std::size_t>(b.size - 1)];
  return 64 * i64{b.size} - std::countl_zero(top);
}

void big_shift_left(Big *b, i64 bits) {
  if (b->size == 0 || bits == 0) return;
  const int words = static_cast<int>(bits / 64);
  const int shift = static_cast<int>(bits % 64);
  const int new_size = static_cast<int>((big_bit_length(*b) + bits + 63) / 64);
  for (int i = new_size - 1; i >= 0; --i) {
    const int from = i - words;
    const u64 high = from >= 0 && from < b->size ? b->limb[static_cast<std::size_t>(from)] : 0;
    const u64 low =
        from - 1 >= 0 && from - 1 < b->size ? b->limb[static_cast<std::size_t>(from - 1)] : 0;
    b->limb[static_cast<std::size_t>(i)] =
        shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  }
  b->size = new_size;
}

bool big_less(const Big &a, const Big &b) {
  if (a.size != b.size) return a.size < b.size;
  for (int i = a.size - 1; i >= 0; --i) {
    const u64 x = a.limb[static_cast<std::size_t>(i)];
    const u64 y = b.limb[static_cast<std::size_t>(i)];
    if (x != y) return x < y;
  }
  return false;
}

// a -= b, for a >= b.
void big_subtract(Big *a, const Big &b) {
  u64 borrow = 0;
  for (int i = 0; i < a->size; ++i) {
    const u64 x = a->limb[static_cast<std::size_t>(i)];
    const u64 y = i < b.size ? b.limb[static_cast<std::size_t>(i)] : 0;
    const u64 difference = x - y - borrow;
    borrow = (x < y || (x == y && borrow != 0)) ? 1 : 0;
    a->limb[static_cast<std::size_t>(i)] = difference;
  }
  while (a->size > 0 && a->limb[static_cast<std::size_t>(a->size - 1)] == 0) --a->size;
}

// The top 64 bits of b (not zero), rounded, in units of 1.
Extended big_round_to_64(const Big &b) {
  auto at = [&b](int i) { return i < b.size ? b.limb[static_cast<std::size_t>(i)] : u64{0}; };
  const i64 length = big_bit_length(b);
  if (length <= 128) return round_to_64((static_cast<u128>(at(1)) << 64) | at(0), false);
  // Gather bits [length - 128, length) and note whether any below are set.
  const i64 start = length - 128;
  const int word = static_cast<int>(start / 64);
  const int shift = static_cast<int>(start % 64);
  u128 top = (static_cast<u128>(at(word + 1)) << 64) | at(word);
  if (shift != 0) {
    top = (top >> shift) | (static_cast<u128>(at(word + 2)) << (128 - shift));
  }
  bool sticky = shift != 0 && (at(word) << (64 - shift)) != 0;
  for (int i = 0; i < word && !sticky; ++i) sticky = at(i) != 0;
  Extended x = round_to_64(top, sticky);
  x.exp2 += start;
  return x;
}

// digits * 10^exponent rounded to 64 bits, for 1 <= digits < 10^19 and
// zero_below <= exponent < infinite_from, through the multi-limb numbers.
Extended big_decimal_to_extended(u64 digits, i64 exponent) {
  Big a = big_from(digits);
  if (exponent >= 0) {
    // digits * 5^e * 2^e: the product is exact.
    big_multiply_pow5(&a, exponent);
    Extended x = big_round_to_64(a);
    x.exp2 += exponent;
    return x;
  }
  // digits / (5^k * 2^k): long division by 5^k, one quotient bit at a time.
  const i64 k = -exponent;
  Big d = big_from(1);
  big_multiply_pow5(&d, k);
  // Line the numbers up so that d <= a < 2d; then a / d is in [1, 2) and
  // digits / 5^k = (a / d) * 2^-scale.
  i64 scale = big_bit_length(d) - big_bit_length(a);
  if (scale >= 0) {
    big_shift_left(&a, scale);
  } else {
    big_shift_left(&d, -scale);
  }
  if (big_less(a, d)) {
    big_shift_left(&a, 1);
    ++scale;
  }
  u64 quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    quotient <<= 1;
    if (!big_less(a, d)) {
      big_subtract(&a, d);
      quotient |= 1;
    }
    big_shift_left(&a, 1);
  }
  // a is now twice the remainder: compare it with d for the half.
  const bool half_or_more = !big_less(a, d);
  if (half_or_more) big_subtract(&a, d);
  const bool above_half = half_or_more && a.size != 0;
  i64 exp2 = -63 - scale - k;
  if (half_or_more && (above_half || (quotient & 1) != 0) && ++quotient == 0) {
    quotient = top_bit;
    ++exp2;
  }
  return {quotient, exp2};
}

// ---------------------------------------------------------------------------
// Decimal to 64-bit significand, the one extended-precision step.

// digits * 10^exponent rounded to 64 bits, for 1 <= digits < 10^19 and
// zero_below <= exponent < infinite_from.
inline Extended decimal_to_extended(u64 digits, i64 exponent) {
  if (exponent >= 0 && exponent <= 27) {
    // digits * 10^e = (digits * 5^e) * 2^e, and the product fits 128 bits.
    Extended x =
        round_to_64(static_cast<u128>(digits) * pow5[static_cast<std::size_t>(exponent)], false);
    x.exp2 += exponent;
    return x;
  }
  if (exponent < 0 && exponent >= -27) {
    // digits / 10^k = (digits / 5^k) * 2^-k. With both numbers shifted up
    // to their top bit (m and d in [2^63, 2^64)), the quotient of m * 2^t
    // by d, for t = 63 when m >= d and t = 64 otherwise, lies in
    // [2^63, 2^64): it is the 64-bit significand, cut. The remainder r
    // (below d, so its low word is enough) rounds it: up when r is more
    // than half of d, or exactly half and the significand odd.
    const i64 k = -exponent;
    const u64 five = pow5[static_cast<std::size_t>(k)];
    const int digits_shift = std::countl_zero(digits);
    const int five_shift = std::countl_zero(five);
    const u64 m = digits << digits_shift;
    const u64 d = five << five_shift;
    const int t = m >= d ? 63 : 64;
    const u128 numerator = static_cast<u128>(m) << t;
    u64 q = static_cast<u64>(numerator / d);
    const u64 r = static_cast<u64>(numerator) - q * d;
    i64 exp2 = five_shift - digits_shift - t - k;
    if ((r > d - r || (r == d - r && (q & 1) != 0)) && ++q == 0) {
      q = top_bit;  // carried out: cannot happen, digits / 5^k is never
      ++exp2;       // that close below a power of two
    }
    return {q, exp2};
  }
  return big_decimal_to_extended(digits, exponent);
}

// ---------------------------------------------------------------------------
// Scaling.

// The double nearest 0.00005: 0x3F0A36E2EB1C432D = 0x1A36E2EB1C432D * 2^-67,
// about 5.0000000000000002396e-5.
constexpr u64 half_unit_significand = 0x1A36E2EB1C432D;
constexpr int half_unit_exp2 = -67;

constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

}  // namespace

double decimal_to_double(DecimalNumber number) {
  if (number.digits == 0) return with_sign(0, number.negative);
  // Values that are doubles as written need no rounding at all: whole
  // numbers up to 2^53, and fractions whose digits are a multiple of 5^k
  // (digits / 10^k = (digits / 5^k) * 2^-k) with a quotient up to 2^53.
  if (number.exponent <= 0 && number.exponent >= -27) {
    const u64 divisor = pow5[static_cast<std::size_t>(-number.exponent)];
    const u64 whole = number.digits / divisor;
    if (whole <= u64{1} << 53 && whole * divisor == number.digits) {
      const double power_of_two =
          bit_pattern_as<double>(static_cast<u64>(1023 + number.exponent) << 52);
      const double magnitude = static_cast<double>(whole) * power_of_two;
      return number.negative ? -magnitude : magnitude;
    }
  }
  if (number.exponent >= infinite_from) return with_sign(infinity_bits, number.negative);
  if (number.exponent < zero_below) return with_sign(0, number.negative);
  return extended_to_double(decimal_to_extended(number.digits, number.exponent), number.negative);
}

RoundedDecimal round_decimal_to_64_bits(DecimalNumber number, bool multi_limb) {
  if (number.digits == 0 || number.exponent < zero_below || number.exponent >= infinite_from) {
    return {0, 0};  // outside what this answers
  }
  const Extended x = multi_limb ? big_decimal_to_extended(number.digits, number.exponent)
                                : decimal_to_extended(number.digits, number.exponent);
  return {x.sig, x.exp2};
}

// floor((mm + 0.00005) * 10000), where the sum and the product are each
// rounded to 64 significant bits, to nearest with ties to even.
//
// Adding half a unit and flooring rounds to the nearest unit, halves up.
// A value written at or very near a half (0.00035, say) is settled by the
// roundings of the double it was read into, of the sum and of the product,
// exactly as an x87 unit with 64-bit precision settles it; plain double
// arithmetic can end one unit away.
PlotUnitsResult to_plot_units(double mm, std::int32_t *units) {
  const u64 bits = bit_pattern_as<u64>(mm);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return PlotUnitsResult::not_finite;
  // |mm| < 2^-20 (zeros and subnormals included): the sum lies within
  // 2^-20 * (1 + 2^-63) of 0.00005 and the product between 0.49 and 0.51,
  // so the floor is 0 whatever the roundings.
  if (biased < 1023 - 20) {
    *units = 0;
    return PlotUnitsResult::ok;
  }
  // |mm| >= 2^18: (2^18 - 0.00005) * 10000 > 2^31 by far.
  if (biased >= 1023 + 18) return PlotUnitsResult::out_of_range;

  // Now mm = +-m * 2^e with m < 2^53 and -72 <= e <= -35, and the constant is
  // C * 2^-67: both are whole numbers of 2^-72, and the sum is exact in
  // 128 bits (below 2^91).
  const u64 m = (bits & fraction_mask) | (u64{1} << 52);
  const int e = biased - 1075;
  const u128 a = static_cast<u128>(m) << (e + 72);
  const u128 c = static_cast<u128>(half_unit_significand) << (half_unit_exp2 + 72);
  u128 sum = 0;
  bool sum_negative = false;
  if (!negative) {
    sum = a + c;
  } else if (a > c) {
    sum = a - c;
    sum_negative = true;
  } else {
    sum = c - a;
  }
  if (sum == 0) {  // mm == -0.00005 exactly
    *units = 0;
    return PlotUnitsResult::ok;
  }
  // First rounding: the sum to 64 bits. Second: the product by 10000,
  // exact in 128 bits (below 2^78), to 64 bits.
  const Extended s = round_to_64(sum, false);
  const Extended p = round_to_64(static_cast<u128>(s.sig) * 10000, false);
  const i64 exp2 = s.exp2 + p.exp2 - 72;  // |product| = p.sig * 2^exp2
  // |product| < 2^18 * 10001 < 2^32, so exp2 <= -32 and the product has a
  // fraction part; a shift of 64 or more leaves only a fraction.
  const i64 shift = -exp2;
  u64 whole = 0;
  bool fraction = false;
  if (shift >= 64) {
    fraction = true;
  } else if (shift > 0) {
    whole = p.sig >> shift;
    fraction = (p.sig << (64 - shift)) != 0;
  } else {
    return PlotUnitsResult::out_of_range;  // cannot happen, see above
  }
  if (!sum_negative) {
    if (whole > static_cast<u64>(int32_max)) return PlotUnitsResult::out_of_range;
    *units = static_cast<std::int32_t>(whole);
    return PlotUnitsResult::ok;
  }
  // The floor of a negative number with a fraction is one further down.
  const u64 magnitude = whole + (fraction ? 1 : 0);
  if (magnitude > static_cast<u64>(int32_max) + 1) return PlotUnitsResult::out_of_range;
  *units = static_cast<std::int32_t>(-static_cast<i64>(magnitude));
  return PlotUnitsResult::ok;
}

// The same result as to_plot_units(decimal_to_double(number)), with short
// cuts for the usual coordinates. Write V = |value| * 10000.
//
// Error bound. While V <= 2^31 + 1 the computed product differs from the
// exact V + 10000 * 0.00005 by less than eta = 2.4e-7:
//   decimal to double (v is zero or far inside the normal range):
//     |d - v| <= |v| * (2^-64 + 2^-53 * (1 + 2^-64)),
//     so 10000 * |d - v| <= V * 2^-53 * 1.0002 < 2.39e-7;
//   rounding the sum:     <= 2^-64 * (V + 1) * 1.0001 < 1.2e-10;
//   rounding the product: <= 2^-64 * (V + 1) * 1.0001 < 1.2e-10;
//   10000 * (the double 0.00005 - 1/20000) is about 2.4e-17.
// So the product is V + 0.5 + err with |err| < eta < 2^-21.
//
// Monotony. Every step (both roundings of the decimal, the cut in the top
// binade, the roundings of sum and product, the floor) is non-decreasing,
// so if one value is out of range so is every value beyond it.
PlotUnitsResult decimal_to_plot_units(DecimalNumber number, std::int32_t *units) {
  const u64 limit = static_cast<u64>(int32_max) + (number.negative ? 1 : 0);
  const i64 exponent = number.exponent;
  if (exponent >= -4 && exponent <= 14) {
    // V = N is a whole number (N = digits * 10^(exponent + 4) < 10^37).
    // The product is N + 0.5 + err for a positive value and -N + 0.5 + err
    // for a negative one; with |err| < 2^-21 (N <= 2^31 + 1) the floor is
    // N or -N. So N = limit + 1 is out of range, and by monotony so is
    // every larger N (the value stays finite: below 10^33).
    const u128 n = static_cast<u128>(number.digits) * pow10[static_cast<std::size_t>(exponent + 4)];
    if (n > limit) return PlotUnitsResult::out_of_range;
    const i64 magnitude = static_cast<i64>(n);
    *units = static_cast<std::int32_t>(number.negative ? -magnitude : magnitude);
    return PlotUnitsResult::ok;
  }
  if (exponent >= -19 && exponent <= -5) {
    // V = q + r / 10^k with k = -exponent - 4 in 1..15: the product is
    // settled by which side of the half r / 10^k lies, or by the tie's
    // double (see fraction_plot_units). A quotient beyond the limit is out
    // of range by monotony: the value lies beyond (limit + 1) / 10000,
    // which is out of range itself.
    bool up;
    if (fraction_plot_units(number.digits, static_cast<unsigned>(-exponent - 4), number.negative,
                            units, &up))
      return PlotUnitsResult::ok;
    if (number.digits / pow10[static_cast<std::size_t>(-exponent - 4)] > limit)
      return PlotUnitsResult::out_of_range;
  }
  return to_plot_units(decimal_to_double(number), units);
}

bool near_tie_magnitude(std::uint64_t q, std::uint64_t *magnitude) {
  const std::uint64_t n = 2 * q + 1;
  int s = std::countl_zero(n) - 2;  // n * 2^s has 62 bits
  std::uint64_t w = n << s;
  if (w < std::uint64_t{625} << 52) {
    w <<= 1;
    ++s;
  }
  const std::uint64_t r = w % 625;
  const bool up = r > 312;
  const std::uint64_t error = (up ? 625 - r : r) << (62 - s);
  if (error <= 2 * (q + 2) + 256) return false;
  *magnitude = q + up;
  return true;
}
