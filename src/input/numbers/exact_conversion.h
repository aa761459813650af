// Exact decimal-to-binary conversion and millimetre-to-plot-unit scaling.
// All rounding is done in integer arithmetic, so every platform gives the
// same bits whatever its native floating-point formats.
#pragma once

#include <bit>
#include <cstdint>

// A decimal number as the scanner found it:
// value = (negative ? -1 : 1) * digits * 10^exponent.
// `digits` holds at most 19 significant decimal digits (so it is below
// 10^19); `exponent` is saturated by the scanner, never wrapped.
struct DecimalNumber {
  std::uint64_t digits;
  std::int64_t exponent;
  bool negative;

  friend bool operator==(const DecimalNumber &, const DecimalNumber &) = default;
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

// The magnitude in plot units of an exact half-unit tie, +-(q + 1/2) units
// or +-(2q + 1) / 20000 mm, for 0 < q <= 2^31: q or q + 1 as
// to_plot_units(decimal_to_double(...)) rounds it, found without the
// double; false when the value lies too close to its double for this to
// decide.
//
// The double. With n = 2q + 1 and w = n * 2^s in [625 * 2^52, 625 * 2^53),
// the value is (w / 625) * 2^(-s - 5), and its double is M * 2^(-s - 5)
// with M = w / 625 rounded to a whole number (M = 2^53 holds the same
// number as 2^52 one binade up). The decimal is first rounded to 64 bits
// and then to 53, but that can only differ from one rounding to nearest
// when w / 625 lies within 2^-12 of a half, |2r - 625| <= 625 / 2^11 for
// the remainder r, and 625 is odd: it never does, and there is no tie.
// So M is the quotient, plus one when r > 312.
//
// The units. Let D be the double's error in plot units, 10000 times
// (double - value) in magnitude: D = E * 2^(-s - 1) with E = 625 M - w, a
// whole number, -r or 625 - r. The constant 0.00005 is held as
// 0.00005 + gamma with 0 < 10000 gamma < 2^-55. The exact product is
// q + 1 + D + 10000 gamma for a positive value; the magnitude of the
// negative product is q + D - 10000 gamma, and the result is minus its
// ceiling. The two roundings to 64 bits move the product by less than
// (q + 2) * 2^-62. So when |D| > (q + 2) * 2^-62 + 2^-55, that is
// |E| * 2^(62 - s) > 2 (q + 2) + 2^8 (below 2^42 here), the magnitude is
// q + 1 for D > 0 and q for D < 0, whatever the roundings: the double's
// rounding decides the tie. Values that are doubles as written (E = 0, n a
// multiple of 625) and the few others that close are left to the full
// arithmetic.
//
// Finding r without w. Write b for the place of the highest bit of
// n / 625 (rounded down), so that 2^b <= n / 625 < 2^(b + 1): then s is
// 52 - b, as n * 2^(52 - b) lies in [625 * 2^52, 625 * 2^53), and
// r = (n mod 625) * (2^s mod 625) mod 625.
struct TieFactors {
  std::uint32_t of[53];  // 2^(52 - b) mod 625, for b = 0 to 52
};

constexpr TieFactors make_tie_factors() {
  TieFactors factors{};
  std::uint32_t power = 1;
  for (unsigned s = 0; s <= 52; ++s, power = power * 2 % 625) factors.of[52 - s] = power;
  return factors;
}

inline constexpr TieFactors tie_factors = make_tie_factors();

// A number congruent to w modulo 625, from any `n_part` below 2^32 / 625
// congruent to n, and b.
inline std::uint32_t tie_residue(std::uint32_t n_part, unsigned b) {
  return n_part * tie_factors.of[b];
}

// k 625ths of 2^64, floor(k * 2^64 / 625), for k < 625, in 64-bit
// arithmetic: 2^64 is 625 * floor(2^64 / 625) + 366.
constexpr std::uint64_t sixhundred_twentyfifths(std::uint64_t k) {
  return k * (~std::uint64_t{0} / 625) + k * 366 / 625;
}

// The side of the tie from x, congruent to w modulo 625, for q >= 89:
// `*up` when the magnitude is q + 1; false when |E| < 3, which the full
// test must settle.
//
// r is never worked out. With c = ceil(2^64 / 625) and x = 625 k + r,
// x c modulo 2^64 is 2^64 r / 625 + x (625 c - 2^64) / 625, where the
// second term is below x < 2^32: r as a fraction of 2^64, off by far less
// than the 2^64 / 625 between two values of r. So r > 312 when that
// fraction is 2^63 or more, and r is 623, 624, 0, 1 or 2 when the
// fraction less 623 625ths of 2^64, modulo 2^64, is below 5 625ths.
inline bool tie_side(std::uint32_t x, bool *up) {
  const std::uint64_t fraction = x * (sixhundred_twentyfifths(1) + 1);
  // w < 625 * 2^53 gives 2^(62 - s) > n * 2^9 / 625, so with |E| >= 3 and
  // q >= 89 the test holds without working it out:
  // 3 * 2^(62 - s) > 2.45 (2q + 1) > 2 (q + 2) + 2^8.
  if (fraction - sixhundred_twentyfifths(623) < sixhundred_twentyfifths(5)) return false;
  *up = (fraction >> 63) != 0;
  return true;
}

// tie_magnitude for the values tie_side leaves, and those with q below
// 312 (n / 625 below 1) or 89: the test worked out.
bool near_tie_magnitude(std::uint64_t q, std::uint64_t *magnitude);

inline bool tie_magnitude(std::uint64_t q, std::uint64_t *magnitude) {
  const std::uint64_t n = 2 * q + 1;
  const std::uint64_t above = n / 625;
  bool up;
  // q below 89 has n / 625 below 1.
  if (above == 0 || !tie_side(tie_residue(static_cast<std::uint32_t>(n - 625 * above),
                                          static_cast<unsigned>(std::bit_width(above)) - 1),
                              &up))
    return near_tie_magnitude(q, magnitude);
  *magnitude = q + up;
  return true;
}

// tie_magnitude for q = whole * 10^4 + fraction, from its two parts, with
// 1 <= whole < 2^18 and fraction < 10^4 (a reader meets q's digits on
// either side of a decimal point four places from its end): sets `*up`
// when the magnitude is q + 1. As 2 * 10^4 = 32 * 625, n is congruent to
// 2 fraction + 1, and n / 625 = 32 whole + (2 fraction + 1) / 625, where
// the second term is below 32: b is 5 more than the highest bit of whole.
inline bool split_tie_rounds_up(std::uint32_t whole, std::uint32_t fraction, bool *up) {
  return tie_side(tie_residue(2 * fraction + 1, static_cast<unsigned>(std::bit_width(whole)) + 4),
                  up);
}

// 10^0 .. 10^15, the scales of fraction_plot_units.
inline constexpr std::uint64_t decimal_scale[16] = {1,
                                                    10,
                                                    100,
                                                    1000,
                                                    10000,
                                                    100000,
                                                    1000000,
                                                    10000000,
                                                    100000000,
                                                    1000000000,
                                                    10000000000,
                                                    100000000000,
                                                    1000000000000,
                                                    10000000000000,
                                                    100000000000000,
                                                    1000000000000000};

// decimal_to_plot_units for digits * 10^-(k + 4) mm with 1 <= k <= 15, that
// is V = digits / 10^k plot units in magnitude: q + r / 10^k with
// q = floor(digits / 10^k). The product computed is V + 0.5 + err with
// |err| < 2^-21 (see decimal_to_plot_units), so the magnitude is q + 1
// when r / 10^k > 0.5 + 2^-21 and q when r / 10^k < 0.5 - 2^-21 (for a
// negative value the floor of -V + 0.5 + err is minus those). Between
// the two, an exact tie is most often settled by tie_magnitude. Sets
// *units, and *up when the magnitude is q + 1; false when the value is
// out of the signed 32-bit range or this cannot decide, for
// decimal_to_plot_units to answer.
//
// split_fraction_plot_units is the same for V given as q and r < 10^k, as
// a reader finds them on either side of the fourth decimal.
inline bool split_fraction_plot_units(std::uint64_t q, std::uint64_t r, unsigned k, bool negative,
                                      std::int32_t *units, bool *up) {
  const std::uint64_t scale = decimal_scale[k];
  const std::uint64_t twice = 2 * r;
  const std::uint64_t limit = 0x7FFFFFFFu + std::uint64_t{negative};
  // Within 2^-21 of the half when |2r - 10^k| <= 10^k / 2^20, `near`: one
  // unsigned comparison tells, and for k <= 6 only the tie is that close.
  const std::uint64_t near = scale >> 20;
  std::uint64_t magnitude = q + (twice > scale);
  if (twice - scale + near <= 2 * near) {
    if (twice != scale || q == 0 || q > limit || !tie_magnitude(q, &magnitude)) return false;
  }
  if (magnitude > limit) return false;
  *up = magnitude != q;
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  *units = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  return true;
}

inline bool fraction_plot_units(std::uint64_t digits, unsigned k, bool negative,
                                std::int32_t *units, bool *up) {
  const std::uint64_t q = digits / decimal_scale[k];
  return split_fraction_plot_units(q, digits - q * decimal_scale[k], k, negative, units, up);
}

// fraction_plot_units from the leading digits alone, for a value of
// V = q + r / 10^k plot units with 1 <= q < 10^8 (so in range whatever the
// sign) and 8 <= k <= 15, where t = floor(r / 10^(k - 8)) is r's first
// eight digits (r written with k digits) and `rest_zero` tells whether the
// digits of r after them are all 0. With u = 10^(k - 8), r lies in
// [t u, (t + 1) u), and fraction_plot_units leaves to the full arithmetic
// only the values with |2r - 10^k| <= 10^k / 2^20 < 96 u:
//  - t >= 5 * 10^7 + 48: 2r - 10^k >= 96 u, the magnitude is q + 1;
//  - t <= 5 * 10^7 - 49: 10^k - 2r > 96 u, the magnitude is q;
//  - t = 5 * 10^7 with `rest_zero`: 2r = 10^k, the exact tie, settled by
//    tie_magnitude.
// False otherwise, and for a tie its double does not settle: the full
// arithmetic must decide. Sets *units and *up (the magnitude is q + 1).
inline bool leading_fraction_plot_units(std::uint64_t q, std::uint64_t t, bool rest_zero,
                                        bool negative, std::int32_t *units, bool *up) {
  constexpr std::uint64_t half = 50000000;
  std::uint64_t magnitude = q;
  if (t >= half + 48) {
    magnitude = q + 1;
  } else if (t > half - 49) {
    if (t != half || !rest_zero || !tie_magnitude(q, &magnitude)) return false;
  }
  *up = magnitude != q;
  const auto signed_magnitude = static_cast<std::int32_t>(magnitude);
  *units = negative ? -signed_magnitude : signed_magnitude;
  return true;
}
