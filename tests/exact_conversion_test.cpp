// Decimal-to-double conversion and millimetre-to-plot-unit scaling: edge
// tables, agreement of the fast paths with the exact ones, and on x86 a
// differential run against the x87 unit itself.
#include "input/numbers/exact_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "input/numbers/number_text.h"

namespace {

using u64 = std::uint64_t;
constexpr PlotUnitsResult ok = PlotUnitsResult::ok;
constexpr PlotUnitsResult out_of_range = PlotUnitsResult::out_of_range;
constexpr PlotUnitsResult not_finite = PlotUnitsResult::not_finite;

u64 bits_of(double d) { return std::bit_cast<u64>(d); }

std::string describe(DecimalNumber n) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%llue%lld", n.negative ? "-" : "",
                static_cast<unsigned long long>(n.digits), static_cast<long long>(n.exponent));
  return text;
}

// A plot-unit result as one comparable value.
struct Units {
  PlotUnitsResult result;
  std::int32_t value;  // 0 unless ok
  bool operator==(const Units &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Units &u) {
  if (u.result == ok) return out << u.value;
  return out << (u.result == out_of_range ? "out_of_range" : "not_finite");
}

Units units_of_double(double mm) {
  std::int32_t value = 0;
  const PlotUnitsResult result = to_plot_units(mm, &value);
  return {result, result == ok ? value : 0};
}

Units units_of_decimal(DecimalNumber n) {
  std::int32_t value = 0;
  const PlotUnitsResult result = decimal_to_plot_units(n, &value);
  return {result, result == ok ? value : 0};
}

// --- Scaling of field texts -------------------------------------------------

struct PlotCase {
  const char *text;
  Units expected;
};

const PlotCase plot_cases[] = {
    {"0", {ok, 0}},
    {"1.5", {ok, 15000}},
    {"12.3456", {ok, 123456}},
    {"12.34565", {ok, 123456}},
    {"0.00015", {ok, 1}},
    {"0.00035", {ok, 3}},  // plain double arithmetic gives 4
    {"0.00095", {ok, 10}},
    {".5", {ok, 5000}},
    {"0.03125", {ok, 313}},
    {"-0.03125", {ok, -312}},
    {"-0.00004", {ok, 0}},
    {"-0.00006", {ok, -1}},
    {"-3", {ok, -30000}},
    {"-25.4", {ok, -254000}},
    {"-123.4567", {ok, -1234567}},
    {"9999.9999", {ok, 99999999}},
    {"-1.23456", {ok, -12346}},
    {"12.5mm", {ok, 125000}},
    {"x12", {ok, 0}},
    {"123.4567", {ok, 1234567}},
    {"0.00005", {ok, 1}},
    {"-0.00005", {ok, 0}},
    {"0.000049999", {ok, 0}},
    {"0.00025", {ok, 3}},
    {"-0.00025", {ok, -3}},
    {"-0.00015", {ok, -1}},
    {"1.00005", {ok, 10001}},
    {"-1.00005", {ok, -10001}},
    {"-", {ok, 0}},
    // The ends of the signed 32-bit range.
    {"214748.3647", {ok, 2147483647}},
    {"2147483647e-4", {ok, 2147483647}},
    {"214748.36474999", {ok, 2147483647}},
    {"214748.36475", {out_of_range, 0}},
    {"21474836475e-5", {out_of_range, 0}},
    {"2147483648e-4", {out_of_range, 0}},
    {"-214748.3648", {ok, -2147483648}},
    {"-214748.364849999", {ok, -2147483648}},
    {"-214748.36485", {out_of_range, 0}},
    {"-2147483649e-4", {out_of_range, 0}},
    {"1e14", {out_of_range, 0}},
    {"1e20", {out_of_range, 0}},
    {"-1e308", {out_of_range, 0}},
    {"1e400", {not_finite, 0}},
    {"-1e400", {not_finite, 0}},
    {"1e-400", {ok, 0}},
    {"-1e-400", {ok, 0}},
    {"1e-22", {ok, 0}},
    {"-1e-22", {ok, 0}},
    {"0.00000000000000000000150", {ok, 0}},
};

TEST(PlotUnits, FieldTexts) {
  for (const PlotCase &c : plot_cases) {
    SCOPED_TRACE(c.text);
    const ScannedNumber scanned = scan_number(c.text);
    ASSERT_EQ(scanned.kind, NumberKind::finite);
    EXPECT_EQ(units_of_decimal(scanned.decimal), c.expected);
    EXPECT_EQ(units_of_double(read_number(c.text)), c.expected);
  }
}

TEST(PlotUnits, Doubles) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double mm;
    Units expected;
  } cases[] = {
      {0.0, {ok, 0}},
      {-0.0, {ok, 0}},
      {std::numeric_limits<double>::denorm_min(), {ok, 0}},
      {-std::numeric_limits<double>::denorm_min(), {ok, 0}},
      {0x1p-21, {ok, 0}},
      {-0x1p-21, {ok, 0}},
      {0x1p-20, {ok, 0}},
      {-0x1p-20, {ok, 0}},
      {0.0001, {ok, 1}},
      {-0.0001, {ok, -1}},
      {std::bit_cast<double>(u64{0xBF0A36E2EB1C432D}), {ok, 0}},  // sum exactly zero
      {1.0, {ok, 10000}},
      {-1.0, {ok, -10000}},
      {0.5, {ok, 5000}},
      {214748.3647499999, {ok, 2147483647}},
      {-214748.3648499999, {ok, -2147483648}},
      {0x1.fffffffffffffp17, {out_of_range, 0}},
      {0x1p18, {out_of_range, 0}},
      {-0x1p18, {out_of_range, 0}},
      {1e300, {out_of_range, 0}},
      {-DBL_MAX, {out_of_range, 0}},
      {inf, {not_finite, 0}},
      {-inf, {not_finite, 0}},
      {std::numeric_limits<double>::quiet_NaN(), {not_finite, 0}},
      {-std::numeric_limits<double>::quiet_NaN(), {not_finite, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mm);
    EXPECT_EQ(units_of_double(c.mm), c.expected);
  }
}

// --- Decimal to double edges ------------------------------------------------

struct DoubleCase {
  DecimalNumber number;
  u64 bits;
  const char *why;
};

const DoubleCase double_cases[] = {
    {{0, 0, false}, 0x0000000000000000, "zero"},
    {{0, 500, true}, 0x8000000000000000, "negative zero, any exponent"},
    {{1, 0, false}, 0x3FF0000000000000, "one"},
    {{1, -1, false}, 0x3FB999999999999A, "0.1"},
    {{9999999999999999999u, 0, false}, 0x43E158E460913D00, "largest digits"},
    // Overflow and the top binade, where the significand is cut.
    {{1797693134862315907u, 290, false}, 0x7FEFFFFFFFFFFFFF, "rounds up to 2^1024, cut instead"},
    {{1797693134862315907u, 290, true}, 0xFFEFFFFFFFFFFFFF, "the same, negative"},
    {{1797693134862315908u, 290, false}, 0x7FF0000000000000, "at or above 2^1024"},
    {{1797693134862315908u, 290, true}, 0xFFF0000000000000, "the same, negative"},
    {{1797693134862315709u, 290, false}, 0x7FEFFFFFFFFFFFFF, "just above the largest double"},
    {{17976931348623157u, 292, false}, 0x7FEFFFFFFFFFFFFE, "just below the largest double: cut"},
    {{1, 308, false}, 0x7FE1CCF385EBC89F, "1e308 cut, not rounded up to ...8A0"},
    {{8988465674311579539u, 289, false}, 0x7FE0000000000000, "just above 2^1023"},
    {{8988465674311579538u, 289, false}, 0x7FE0000000000000, "just below 2^1023, rounds up"},
    {{1, 309, false}, 0x7FF0000000000000, "1e309"},
    {{1, 999'999'999'999'999, true}, 0xFFF0000000000000, "saturated exponent"},
    // Normal values whose first rounding lands on a double half-way point.
    {{3334186128952068907u, -24, false}, 0x3ECBF81C357F7596, "double rounding, divisor path"},
    {{4509430487984915509u, -38, false}, 0x3BEA9E756C6FA190, "double rounding, long division"},
    {{6751613264897458842u, 5, false}, 0x44E1DF1234008CFE, "double rounding, product"},
    {{5223091038571194994u, 171, false}, 0x6752C1A5C346FFB8, "double rounding, long product"},
    // Smallest normals and the subnormals.
    {{22250738585072014u, -324, false}, 0x0010000000000000, "smallest normal"},
    {{22250738585072012u, -324, false}, 0x0010000000000000, "rounds up to smallest normal"},
    {{22250738585072009u, -324, false}, 0x000FFFFFFFFFFFFF, "largest subnormal"},
    {{5, -324, false}, 0x0000000000000001, "smallest subnormal"},
    {{5, -324, true}, 0x8000000000000001, "smallest subnormal, negative"},
    {{9999999999999999999u, -342, false}, 0x0000000000000002, "10^-323 is not zero"},
    {{2470328229206232722u, -342, false}, 0x0000000000000001, "above 2^-1075"},
    {{2470328229206232721u, -342, false}, 0x0000000000000000, "first rounding gives 2^-1075: tie"},
    {{2470328229206232721u, -342, true}, 0x8000000000000000, "the same, negative"},
    {{5187689281333088714u, -341, false}, 0x000000000000000A, "first to 21 * 2^-1075: tie"},
    {{5681754927174335258u, -341, false}, 0x000000000000000C, "first to 23 * 2^-1075: tie"},
    {{2, -324, false}, 0x0000000000000000, "below 2^-1075"},
    {{2, -324, true}, 0x8000000000000000, "below 2^-1075, negative"},
    {{9999999999999999999u, -343, false}, 0x0000000000000000, "10^-324"},
    {{1, -999'999'999'999'999, true}, 0x8000000000000000, "saturated exponent"},
};

TEST(DecimalToDouble, Edges) {
  for (const DoubleCase &c : double_cases) {
    SCOPED_TRACE(describe(c.number) + ": " + c.why);
    EXPECT_EQ(bits_of(decimal_to_double(c.number)), c.bits);
  }
}

struct FirstRoundingCase {
  DecimalNumber number;
  u64 significand;
  std::int64_t exponent2;
  const char *why;
};

const FirstRoundingCase first_rounding_cases[] = {
    {{1, 0, false}, 0x8000000000000000, -63, "exact"},
    {{3689348814741910733u, 1, false}, 0x8000000000000400, 2, "exact tie: to even"},
    {{8982735089595182139u, -27, false}, 0x9A527C99BEC56401, -90, "over half: remainder"},
    {{2439472531077928485u, -45, false}, 0xC146618F41CF6401, -152, "over half: long division"},
    {{7783490991978464615u, 40, false}, 0xC665A607261D6401, 132, "over half: kept bits"},
    {{9656322849684964617u, 44, false}, 0x963A86496B5F39B5, 146, "over half: low bits of a limb"},
    {{2133553909580049854u, 194, false}, 0xA23E45E0B2F01541, 642, "over half: low limbs"},
    {{5902958103587056517u, 2, false}, 0x8000000000000000, 6, "carry: product"},
    {{7307508186654514591u, 29, false}, 0x8000000000000000, 96, "carry: long product"},
    {{5180653786536309363u, -336, false}, 0x8000000000000000, -1117, "carry: long division"},
    {{2470328229206232721u, -342, false}, 0x8000000000000000, -1138, "up to 2^-1075"},
    {{5187689281333088714u, -341, false}, 0xA800000000000000, -1134, "up to 21 * 2^-1075"},
    {{9999999999999999999u, 308, false}, 0x9A65406D44A5C902, 1023, "largest exponent"},
    {{1, -342, false}, 0xEEF453D6923BD65A, -1200, "smallest exponent"},
    {{9999999999999999999u, 27, false}, 0xE0352F62A19E306D, 89, "widest product"},
    {{9999999999999999999u, -27, false}, 0xABCC77118461CEFC, -90, "largest divisor"},
    {{1, 28, false}, 0x813F3978F8940984, 30, "first long product"},
    {{1, -28, false}, 0xFD87B5F28300CA0E, -157, "first long division"},
};

TEST(DecimalToDouble, FirstRounding) {
  for (const FirstRoundingCase &c : first_rounding_cases) {
    SCOPED_TRACE(describe(c.number) + ": " + c.why);
    for (const bool multi_limb : {false, true}) {
      const RoundedDecimal r = round_decimal_to_64_bits(c.number, multi_limb);
      EXPECT_EQ(r.significand, c.significand) << "multi_limb " << multi_limb;
      EXPECT_EQ(r.exponent2, c.exponent2) << "multi_limb " << multi_limb;
    }
  }
}

// --- Case generation --------------------------------------------------------

struct Random {
  std::mt19937_64 engine;
  u64 below(u64 n) { return engine() % n; }
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(below(static_cast<u64>(high - low + 1)));
  }
};

constexpr u64 pow10(int n) {
  u64 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

int digit_count(u64 v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// A decimal of 1 to 25 significant digits, kept to its first 19, with a
// final exponent between `low` and `high`.
DecimalNumber random_decimal(Random *random, std::int64_t low, std::int64_t high) {
  const int length = static_cast<int>(1 + random->below(25));
  u64 digits = 1 + random->below(9);
  for (int i = 1; i < std::min(length, 19); ++i) digits = digits * 10 + random->below(10);
  return {digits, random->between(low, high), random->below(2) == 0};
}

// Numbers at, and next to, half-unit ties: five decimals ending in 5 with
// one to six integer digits, then nudged by one in a later place.
DecimalNumber random_tie(Random *random, int variant) {
  const int whole_digits = static_cast<int>(1 + random->below(6));
  const u64 whole = random->below(pow10(whole_digits));
  const u64 tie = whole * 100000 + random->below(10000) * 10 + 5;
  const bool negative = random->below(2) == 0;
  if (variant == 0) return {tie, -5, negative};
  if (variant <= 2) return {variant == 1 ? tie - 1 : tie + 1, -5, negative};
  // tie * 10^j +- 1, exponent -5 - j, with all of it in 19 digits.
  const int room = 19 - digit_count(tie);
  const int j = variant <= 4 ? room : static_cast<int>(1 + random->below(static_cast<u64>(room)));
  const u64 scaled = tie * pow10(j);
  return {variant % 2 == 0 ? scaled + 1 : scaled - 1, -5 - j, negative};
}

constexpr int tie_variants = 7;

// --- Fast paths against exact paths (every platform) -------------------------

bool same_first_rounding(DecimalNumber n) {
  const RoundedDecimal fast = round_decimal_to_64_bits(n, false);
  const RoundedDecimal slow = round_decimal_to_64_bits(n, true);
  return fast.significand == slow.significand && fast.exponent2 == slow.exponent2;
}

TEST(DecimalToDouble, FastPathsAgreeWithMultiLimb) {
  Random random{std::mt19937_64(1)};
  for (int i = 0; i < 100000; ++i) {
    const DecimalNumber n = random_decimal(&random, -27, 27);
    ASSERT_TRUE(same_first_rounding(n)) << describe(n);
  }
  for (int i = 0; i < 20000; ++i) {
    const DecimalNumber n = random_tie(&random, i % tie_variants);
    ASSERT_TRUE(same_first_rounding(n)) << describe(n);
  }
}

TEST(PlotUnits, DecimalShortCutsAgreeWithDoublePath) {
  Random random{std::mt19937_64(2)};
  for (int i = 0; i < 200000; ++i) {
    DecimalNumber n{};
    switch (i % 3) {
      case 0:
        n = random_decimal(&random, -24, 16);
        break;
      case 1:  // short coordinates, as point lists have them
        n = {random.below(pow10(static_cast<int>(1 + random.below(10)))), random.between(-7, 0),
             random.below(2) == 0};
        break;
      default:
        n = random_tie(&random, i % tie_variants);
        break;
    }
    ASSERT_EQ(units_of_decimal(n), units_of_double(decimal_to_double(n))) << describe(n);
  }
}

// Exact half-unit ties, (2q + 1) / 20000 mm written with 5 to 19 decimals
// (trailing zeros after the 5), take their own way to the double: it must
// give the double path's units. Among them the ties that are doubles as
// written (2q + 1 a multiple of 625), those whose 2q + 1 lies next to
// 625 times a power of two (where the quotient's length changes), and the
// ends of the range.
TEST(PlotUnits, ExactTiesAgreeWithDoublePath) {
  std::vector<u64> halves = {0, 1, 2, 312, 937, 2147483646, 2147483647, 2147483648, 4294967295};
  for (u64 k = 1; k < 20000; k += 2) halves.push_back((625 * k - 1) / 2);
  for (int power = 0; power <= 32; ++power) {
    const u64 middle = 625 * (u64{1} << power);
    for (u64 n = middle > 8 ? middle - 8 : 1; n <= middle + 8; ++n)
      if (n % 2 == 1) halves.push_back((n - 1) / 2);
  }
  Random random{std::mt19937_64(4)};
  for (int i = 0; i < 20000; ++i)
    halves.push_back(random.below(pow10(static_cast<int>(1 + random.below(10)))));
  // Every tie up to 100 mm as well, with its five decimals: the first
  // rounding (to 64 bits) changes the double only for about one value in
  // two thousand, and then moves the units only now and then.
  for (u64 q = 0; q < 1000000; ++q) {
    for (const bool negative : {false, true}) {
      const DecimalNumber n{10 * q + 5, -5, negative};
      ASSERT_EQ(units_of_decimal(n), units_of_double(decimal_to_double(n))) << describe(n);
    }
  }
  for (const u64 q : halves) {
    const u64 tie = 10 * q + 5;  // 5 decimals: (q + 0.5) / 10^4
    for (int j = 0; digit_count(tie) + j <= 19; ++j) {
      for (const bool negative : {false, true}) {
        const DecimalNumber n{tie * pow10(j), -5 - j, negative};
        ASSERT_EQ(units_of_decimal(n), units_of_double(decimal_to_double(n))) << describe(n);
      }
    }
  }
}

// The inline entry for five decimals or more: around the half, where it
// must hand over to the full arithmetic, at the ends of the signed range
// and at the largest scales, every answer it gives is the double path's,
// with `up` telling q + 1 from q; it answers every value clear of the half
// that is in range.
TEST(PlotUnits, FractionEntryAgreesWithDoublePath) {
  const u64 limit = 2147483647;
  for (unsigned k = 1; k <= 15; ++k) {
    const u64 scale = pow10(static_cast<int>(k));
    const u64 window = scale >> 20;  // the distance from the half it leaves alone
    const u64 half_twice = scale;    // 2r for r at the half
    std::vector<u64> twice_remainders = {0, 2 * (scale - 1), half_twice};
    for (const u64 step : {window - 1, window, window + 1, window + 2})
      if (step <= half_twice) {
        twice_remainders.push_back(half_twice - step);
        twice_remainders.push_back(half_twice + step);
      }
    for (const u64 q :
         {u64{0}, u64{1}, u64{9999}, u64{12345678}, u64{99999999}, limit - 1, limit, limit + 1}) {
      for (const u64 twice : twice_remainders) {
        // Keep the digits below 10^19 and the remainder whole.
        if (twice % 2 != 0 || q > (u64{9999999999999999999u} - twice / 2) / scale) continue;
        const u64 r = twice / 2;
        for (const bool negative : {false, true}) {
          const DecimalNumber n{q * scale + r, -static_cast<std::int64_t>(k) - 4, negative};
          std::int32_t units = 0;
          bool up = false;
          const bool answered = fraction_plot_units(n.digits, k, negative, &units, &up);
          const Units expected = units_of_double(decimal_to_double(n));
          const u64 distance = twice > scale ? twice - scale : scale - twice;
          const u64 magnitude_bound = limit + (negative ? 1 : 0);
          if (distance > window && q + (twice > scale) <= magnitude_bound) {
            EXPECT_TRUE(answered) << describe(n);
          }
          if (q > magnitude_bound) {
            EXPECT_FALSE(answered) << describe(n);
          }
          if (!answered) continue;
          EXPECT_EQ((Units{ok, units}), expected) << describe(n);
          const auto magnitude = static_cast<u64>(std::llabs(std::int64_t{units}));
          EXPECT_EQ(magnitude, q + (up ? 1 : 0)) << describe(n);
        }
      }
    }
  }
}

// The entry that reads only the first eight digits after q: at the edges
// of the band around the half it leaves to the full arithmetic, with the
// digits after those eight zero or not, every answer it gives is the
// double path's; it answers every value outside the band, and the exact
// ties that tie_magnitude settles (not those that are doubles as written,
// nor most of the smallest).
TEST(PlotUnits, LeadingFractionEntryAgreesWithDoublePath) {
  const u64 half = 50000000;
  const u64 tops[] = {0,    1,        half - 50, half - 49, half - 48, half - 1,
                      half, half + 1, half + 47, half + 48, half + 49, 99999999};
  // 312 and 937: 2q + 1 is 625 and 1875, doubles as written, which the
  // tie rule leaves alone.
  const u64 quotients[] = {1, 9, 312, 937, 1234, 99999, 1347541, 2591383, 12399999, 99999999};
  for (unsigned k = 8; k <= 15; ++k) {
    const u64 scale = pow10(static_cast<int>(k));
    const u64 unit = pow10(static_cast<int>(k) - 8);  // of the eighth digit of r
    for (const u64 q : quotients) {
      if (q > (u64{9999999999999999999u} - scale) / scale) continue;  // digits below 10^19
      for (const u64 t : tops) {
        for (const u64 rest : {u64{0}, u64{1}, unit - 1}) {
          if (rest >= unit) continue;
          for (const bool negative : {false, true}) {
            const DecimalNumber n{q * scale + t * unit + rest, -static_cast<std::int64_t>(k) - 4,
                                  negative};
            std::int32_t units = 0;
            bool up = false;
            const bool answered =
                leading_fraction_plot_units(q, t, rest == 0, negative, &units, &up);
            if (t >= half + 48 || t <= half - 49) {
              EXPECT_TRUE(answered) << describe(n);
            }
            u64 tie_magnitude_found = 0;
            if (t == half && rest == 0) {
              EXPECT_EQ(answered, tie_magnitude(q, &tie_magnitude_found)) << describe(n);
            }
            if (!answered) continue;
            EXPECT_EQ((Units{ok, units}), units_of_double(decimal_to_double(n))) << describe(n);
            EXPECT_EQ(static_cast<u64>(std::llabs(std::int64_t{units})), q + (up ? 1 : 0))
                << describe(n);
          }
        }
      }
    }
  }
}

// The tie rule's shortcuts against the test worked out in full
// (near_tie_magnitude): the side of the tie read from x * ceil(2^64 / 625)
// for every x the readers can give, the whole rule on every q up to
// 300000 and a spread of larger ones, and the split entry of the fast
// road on every fraction of a spread of whole millimetres.
TEST(PlotUnits, TieShortcutsAgreeWithTheWorkedOutTest) {
  long side_mismatches = 0;
  for (std::uint32_t x = 0; x < (1u << 24); ++x) {
    const std::uint32_t r = x % 625;
    bool up = false;
    const bool answered = tie_side(x, &up);
    const bool near = r <= 2 || r >= 623;
    if (answered == near || (answered && up != (r > 312))) ++side_mismatches;
  }
  EXPECT_EQ(side_mismatches, 0);

  std::vector<u64> quotients;
  for (u64 q = 1; q < 300000; ++q) quotients.push_back(q);
  for (u64 q = 300000; q <= (u64{1} << 31); q += q / 1000 + 7) quotients.push_back(q);
  long answered_count = 0;
  for (const u64 q : quotients) {
    u64 magnitude = 0, worked_out = 0;
    if (!tie_magnitude(q, &magnitude)) continue;
    ++answered_count;
    ASSERT_TRUE(near_tie_magnitude(q, &worked_out)) << q;
    ASSERT_EQ(magnitude, worked_out) << q;
  }
  EXPECT_GT(answered_count, static_cast<long>(quotients.size()) * 9 / 10);

  std::vector<std::uint32_t> wholes = {9999, 10000, 99999, 214748};
  for (std::uint32_t whole = 1; whole <= 40; ++whole) wholes.push_back(whole);
  for (std::uint32_t power = 64; power < (1u << 18); power *= 2)
    for (const std::uint32_t whole : {power - 1, power, power + 1}) wholes.push_back(whole);
  long split_count = 0, split_answered = 0;
  for (const std::uint32_t whole : wholes) {
    for (std::uint32_t fraction = 0; fraction < 10000; ++fraction) {
      const u64 q = u64{whole} * 10000 + fraction;
      bool up = false;
      u64 worked_out = 0;
      ++split_count;
      if (!split_tie_rounds_up(whole, fraction, &up)) continue;
      ++split_answered;
      ASSERT_TRUE(near_tie_magnitude(q, &worked_out)) << q;
      ASSERT_EQ(q + up, worked_out) << q;
    }
  }
  EXPECT_GT(split_answered, split_count * 9 / 10);
}

// --- Differential run against the x87 unit ---------------------------------
//
// Where long double is the x87 extended format, one long double multiply or
// divide by an exact power of ten is the extended-precision step itself,
// and glibc's strtold rounds any decimal correctly to the same format.

#if LDBL_MANT_DIG == 64

// 10^n, exact in long double for n <= 27 (5^27 < 2^64).
long double exact_power_of_ten(std::int64_t n) {
  long double p = 1.0L;
  for (std::int64_t i = 0; i < n; ++i) p *= 10.0L;
  return p;
}

// The extended-precision value of a decimal with |exponent| <= 27.
long double x87_value(DecimalNumber n) {
  volatile long double digits = static_cast<long double>(n.digits);
  volatile long double power = exact_power_of_ten(n.exponent < 0 ? -n.exponent : n.exponent);
  volatile long double x = n.exponent < 0 ? digits / power : digits * power;
  return n.negative ? -x : x;
}

// The extended value of any decimal, through the C library.
long double library_value(DecimalNumber n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%llue%lld", n.negative ? "-" : "",
                static_cast<unsigned long long>(n.digits), static_cast<long long>(n.exponent));
  return std::strtold(text, nullptr);
}

// An extended value to double by the conversion rules: to nearest below
// 2^1023, cut toward zero from 2^1023, infinite from 2^1024.
double x87_to_double(long double x) {
  const long double magnitude = std::fabs(x);
  if (magnitude >= 0x1p1024L) {
    const double inf = std::numeric_limits<double>::infinity();
    return x < 0 ? -inf : inf;
  }
  if (magnitude >= 0x1p1023L) {
    // The bits below the double's last place, 2^971, taken off exactly.
    volatile long double cut = x - std::fmod(x, 0x1p971L);
    return static_cast<double>(cut);
  }
  volatile double d = static_cast<double>(x);
  return d;
}

Units x87_plot_units(double mm) {
  if (!std::isfinite(mm)) return {not_finite, 0};
  volatile long double value = mm;
  volatile long double half_unit = std::bit_cast<double>(u64{0x3F0A36E2EB1C432D});
  volatile long double sum = value + half_unit;
  volatile long double product = sum * 10000.0L;
  const long double floor = std::floor(static_cast<long double>(product));
  if (floor > 2147483647.0L || floor < -2147483648.0L) return {out_of_range, 0};
  return {ok, static_cast<std::int32_t>(floor)};
}

bool x87_rounds_to_64_bits() {
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;
  volatile long double sum = one + tiny;
  return sum != one;
}

struct Tally {
  long cases = 0;
  long mismatches = 0;
};

// The significand and exponent of a long double other than zero, as
// round_decimal_to_64_bits gives them.
RoundedDecimal x87_parts(long double x) {
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
  return {static_cast<u64>(std::ldexp(fraction, 64)), exponent - 64};
}

// Compares the first rounding, the double and both plot-unit conversions
// of one decimal with the x87 results.
void compare(DecimalNumber n, long double extended, Tally *tally) {
  ++tally->cases;
  bool same_extended = true;
  if (n.digits != 0 && n.exponent >= -342 && n.exponent <= 308) {
    const RoundedDecimal want = x87_parts(extended);
    const RoundedDecimal fast = round_decimal_to_64_bits(n, false);
    const RoundedDecimal slow = round_decimal_to_64_bits(n, true);
    same_extended = fast.significand == want.significand && fast.exponent2 == want.exponent2 &&
                    slow.significand == want.significand && slow.exponent2 == want.exponent2;
  }
  const double expected = x87_to_double(extended);
  const double got = decimal_to_double(n);
  const Units expected_units = x87_plot_units(expected);
  const Units from_double = units_of_double(got);
  const Units from_decimal = units_of_decimal(n);
  if (same_extended && bits_of(got) == bits_of(expected) && from_double == expected_units &&
      from_decimal == expected_units) {
    return;
  }
  if (++tally->mismatches <= 10) {
    ADD_FAILURE() << describe(n) << ": first rounding " << (same_extended ? "same" : "differs")
                  << ", double " << std::hexfloat << got << " expected " << expected
                  << std::defaultfloat << ", units " << from_double << " / " << from_decimal
                  << " expected " << expected_units;
  }
}

TEST(Differential, AgainstX87) {
  ASSERT_TRUE(x87_rounds_to_64_bits()) << "the x87 unit must round to 64 bits here";
  EXPECT_EQ(std::bit_cast<double>(u64{0x3F0A36E2EB1C432D}), 0.00005);
  Random random{std::mt19937_64(3)};
  Tally random_cases, tie_cases, wide_cases, plain_doubles;
  for (int i = 0; i < 150000; ++i) {
    const DecimalNumber n = random_decimal(&random, -27, 27);
    compare(n, x87_value(n), &random_cases);
  }
  for (int i = 0; i < 300000; ++i) {
    const DecimalNumber n = random_tie(&random, i % tie_variants);
    compare(n, x87_value(n), &tie_cases);
  }
  // Any exponent, through strtold; half of them near the ends of the range.
  for (int i = 0; i < 60000; ++i) {
    std::int64_t low = -345, high = 310;
    if (i % 4 == 1) low = -345, high = -320;
    if (i % 4 == 2) low = 285, high = 310;
    const DecimalNumber n = random_decimal(&random, low, high);
    compare(n, library_value(n), &wide_cases);
  }
  // to_plot_units on doubles that no short decimal gives: any bits with a
  // magnitude from 2^-22 to 2^19, and the doubles next to half-unit ties.
  for (int i = 0; i < 100000; ++i) {
    double mm = 0;
    if (i % 2 == 0) {
      const u64 biased = static_cast<u64>(random.between(1023 - 22, 1023 + 18));
      mm =
          std::bit_cast<double>((random.below(2) << 63) | (biased << 52) | (random.engine() >> 12));
    } else {
      mm = decimal_to_double(random_tie(&random, 0));
      for (u64 steps = random.below(8); steps > 0; --steps) {
        mm = std::nextafter(mm, i % 4 == 1 ? 1e9 : -1e9);
      }
    }
    ++plain_doubles.cases;
    const Units want = x87_plot_units(mm);
    const Units got = units_of_double(mm);
    if (got != want && ++plain_doubles.mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << mm << ": units " << got << " expected " << want;
    }
  }
  std::printf(
      "[ x87      ] decimals: random %ld, ties %ld, any exponent %ld; doubles %ld;"
      " mismatches %ld\n",
      random_cases.cases, tie_cases.cases, wide_cases.cases, plain_doubles.cases,
      random_cases.mismatches + tie_cases.mismatches + wide_cases.mismatches +
          plain_doubles.mismatches);
  EXPECT_EQ(random_cases.mismatches, 0);
  EXPECT_EQ(tie_cases.mismatches, 0);
  EXPECT_EQ(wide_cases.mismatches, 0);
  EXPECT_EQ(plain_doubles.mismatches, 0);
}

#else

TEST(Differential, AgainstX87) {
  GTEST_SKIP() << "long double is not the x87 extended format here (LDBL_MANT_DIG " << LDBL_MANT_DIG
               << "); the edge tables and the path comparisons still run";
}

#endif

}  // namespace
