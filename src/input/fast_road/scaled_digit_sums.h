// Inches and mils to the digits of plot units without a division or a
// formatting: the common case of rung 1 in those units (see
// scaled_rungs.h). Used by scaled_rungs.h.
//
// A number of at most four whole digits and four decimals is n = W + D /
// 10^4 of its unit, W and D below 10^4. Its size in plot units is
// W * F + D * F / 10^4, F the plot units of one unit (254000 for the inch,
// 254 for the mil). The first term is exact; the second is rounded as
// scale_decimal rounds the whole (the first is an integer, so rounding the
// sum is rounding the second): to the nearest, halves upward, which for a
// negative number rounds its magnitude down. Both terms are taken from
// tables as digit values, the least significant digit in the lowest byte,
// and added a byte a digit: each byte of the first table holds its digit
// plus 0xF6, so that a sum of 10 or more in a byte carries into the next
// byte as the addition itself runs, and a byte that did not carry is left
// 0xF6 above its digit, which one subtraction takes away. A byte swap puts
// the most significant digit first, as a digit text has it.
#pragma once

#include <cstdint>
#include <numeric>
#include <type_traits>

#include "common/digit_values.h"
#include "common/plot_coordinate.h"
#include "input/numbers/unit_scaling.h"

namespace fast_rungs {

// Plot units in one unit: F.
constexpr std::uint64_t plot_units_in(LengthUnit unit) {
  const UnitSize size = unit_size(unit, CoordinateUnit::plot_unit);
  return size.factor * powers_of_ten_64[size.power_of_ten];
}

// The largest second term, rounded half up.
constexpr std::uint64_t largest_decimal_part(LengthUnit unit) {
  return (9999 * plot_units_in(unit) + 5000) / 10000;
}

// How many first terms leave every sum below 10^8, at most 10^4.
constexpr std::uint32_t whole_count_of(LengthUnit unit) {
  const std::uint64_t room = 100000000 - largest_decimal_part(unit);
  const std::uint64_t count = (room + plot_units_in(unit) - 1) / plot_units_in(unit);
  return count < 10000 ? static_cast<std::uint32_t>(count) : 10000;
}

// Whether some second term is a tie: whether d * F can be 5000 more than a
// multiple of 10^4, which it can when the greatest common divisor of F and
// 10^4 divides 5000 (it does for the mil, not for the inch).
constexpr bool has_ties(LengthUnit unit) {
  return 5000 % std::gcd(plot_units_in(unit), std::uint64_t{10000}) == 0;
}

// The second terms: where there are ties, the term of d for a positive
// number at 2d and for a negative one at 2d + 1.
constexpr std::uint32_t decimal_count_of(LengthUnit unit) { return has_ties(unit) ? 20000 : 10000; }

// The digit values of n < 10^8, the least significant in the lowest byte.
constexpr std::uint64_t low_first_digit_values(std::uint64_t n) {
  std::uint64_t values = 0;
  for (int shift = 0; n != 0; shift += 8, n /= 10) values |= (n % 10) << shift;
  return values;
}

// Four bytes hold the digits of a second term below 10^4 (the mil's).
template <LengthUnit unit>
using DecimalDigits =
    std::conditional_t<largest_decimal_part(unit) < 10000, std::uint32_t, std::uint64_t>;

// The tables of one unit: `whole[w]` the digits of w * F, each plus 0xF6,
// for every w whose sum stays below 10^8 with any second term, so that it
// has eight digits; `decimals[i]` the digits of d * F / 10^4 rounded to the
// nearest, a tie up for a positive number and down for a negative one.
template <LengthUnit unit>
struct ScaledDigitTables {
  std::uint64_t whole[whole_count_of(unit)];
  DecimalDigits<unit> decimals[decimal_count_of(unit)];
};

template <LengthUnit unit>
constexpr ScaledDigitTables<unit> make_scaled_digit_tables() {
  constexpr std::uint64_t size = plot_units_in(unit);
  constexpr std::uint32_t whole_count = whole_count_of(unit);
  constexpr std::uint32_t decimal_count = decimal_count_of(unit);
  constexpr bool ties = has_ties(unit);
  ScaledDigitTables<unit> tables{};
  for (std::uint64_t w = 0; w < whole_count; ++w)
    tables.whole[w] = low_first_digit_values(w * size) + 0xF6F6F6F6F6F6F6F6u;
  for (std::uint64_t i = 0; i < decimal_count; ++i) {
    const std::uint64_t d = ties ? i / 2 : i;
    const bool negative = ties && i % 2 == 1;
    const std::uint64_t remainder = d * size % 10000;
    const bool up = negative ? 2 * remainder > 10000 : 2 * remainder >= 10000;
    tables.decimals[i] =
        static_cast<DecimalDigits<unit>>(low_first_digit_values(d * size / 10000 + up));
  }
  return tables;
}

template <LengthUnit unit>
inline constexpr ScaledDigitTables<unit> scaled_digit_tables = make_scaled_digit_tables<unit>();

// Sets `*coordinate` to the digit form of the number whose four whole
// digits and four decimals have the values in `lanes` (four_digit_lanes of
// the digit values rung 1 places), scaled from `unit` to plot units.
// Returns false, setting nothing, for a number of more whole units than
// the tables hold.
template <LengthUnit unit>
[[gnu::always_inline]] inline bool set_scaled_digits(bool negative, std::uint64_t lanes,
                                                     PlotCoordinate *coordinate) {
  constexpr auto &tables = scaled_digit_tables<unit>;
  constexpr std::uint32_t whole_count = whole_count_of(unit);
  const std::uint64_t whole = static_cast<std::uint16_t>(lanes);
  const std::uint64_t decimals = static_cast<std::uint16_t>(lanes >> 32);
  if constexpr (whole_count < 10000) {
    if (whole >= whole_count) return false;
  }
  const std::uint64_t part = tables.decimals[has_ties(unit) ? 2 * decimals + negative : decimals];
  const std::uint64_t sum = tables.whole[whole] + part;
  // The bytes that did not carry hold 0xF6 to 0xFF: bit 4 is set in them
  // only.
  const std::uint64_t uncarried = (sum >> 4) & 0x0101010101010101u;
  const std::uint64_t values = __builtin_bswap64(sum - uncarried * 0xF6);
  set_signed_text(coordinate, negative & (values != 0), digit_text_of(values));
  return true;
}

}  // namespace fast_rungs
