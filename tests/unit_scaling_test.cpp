#include "input/numbers/unit_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/digit_values.h"
#include "common/plot_coordinate.h"
#include "input/fast_road/scaled_digit_sums.h"
#include "test_support.h"

namespace {

constexpr auto ok = PlotUnitsResult::ok;
constexpr auto out = PlotUnitsResult::out_of_range;

// Exact scaling at its edges: ties both ways, the ends of the 32-bit range,
// exponents far beyond any value, and the largest digits.
TEST(UnitScaling, RoundsExactlyWithHalvesUpward) {
  const struct {
    DecimalNumber number;
    LengthUnit unit;
    CoordinateUnit target;
    PlotUnitsResult result;
    std::int32_t units;
  } cases[] = {
      {{5, -7, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 1},
      {{5, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 0},
      {{15, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, -1},
      {{6, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, -1},
      {{25, -2, false}, LengthUnit::mil, CoordinateUnit::plot_unit, ok, 64},   // 63.5
      {{25, -2, true}, LengthUnit::mil, CoordinateUnit::plot_unit, ok, -63},   // -63.5
      {{25, -5, false}, LengthUnit::inch, CoordinateUnit::plot_unit, ok, 64},  // 63.5
      {{1, 0, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 25400000},
      {{2147483647, -6, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 2147483647},
      {{21474836475, -7, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, out, 0},
      {{21474836474, -7, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 2147483647},
      {{21474836485, -7, true},
       LengthUnit::millimetre,
       CoordinateUnit::nanometre,
       ok,
       INT32_MIN},  // -2147483648.5 goes up
      {{21474836486, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, out, 0},
      {{0, 1000000, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{1, 11, false}, LengthUnit::mil, CoordinateUnit::plot_unit, out, 0},
      {{1, -1000000, true}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{9999999999999999999u, -40, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{9999999999999999999u, -17, false},
       LengthUnit::mil,
       CoordinateUnit::nanometre,
       ok,
       2540000},  // 99.99... mil * 25400 nm = 2539999.99...
      {{9999999999999999999u, -10, false}, LengthUnit::inch, CoordinateUnit::nanometre, out, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.number.digits << "e" << c.number.exponent);
    std::int32_t units = 0;
    EXPECT_EQ(scale_decimal(c.number, c.unit, c.target, &units), c.result);
    if (c.result == ok) {
      EXPECT_EQ(units, c.units);
    }
  }
}

// The digit sums of inches and mils against scale_decimal: every four
// decimals, both signs, with whole parts that make the sums carry through
// every digit (9999 mils, 392 inches), the last whole part the tables hold
// and the first they leave to the arithmetic (393 inches); the mils' ties
// round a negative number's magnitude down.
template <LengthUnit unit>
void expect_digit_sums_scale_as_the_rule(std::uint32_t whole_count) {
  std::vector<std::uint32_t> wholes = {0, 1, 9, 99, 392, 393, 999, 3937, 9999};
  for (std::uint32_t w = 7; w < 10000; w += 541) wholes.push_back(w);
  for (const std::uint32_t w : wholes) {
    for (std::uint32_t d = 0; d < 10000; ++d) {
      for (const bool negative : {false, true}) {
        PlotCoordinate coordinate = coordinate_of_units(12345);
        // The digit values of w and d as the fast road places them, four
        // digits each, the most significant first.
        const std::uint64_t placed = digits_of(w * 10000 + d) ^ 0x3030303030303030u;
        const std::uint64_t lanes = four_digit_lanes(placed);
        const bool set = fast_rungs::set_scaled_digits<unit>(negative, lanes, &coordinate);
        ASSERT_EQ(set, w < whole_count) << w << "." << d;
        if (!set) continue;
        std::int32_t expected = 0;
        ASSERT_EQ(scale_decimal({std::uint64_t{w} * 10000 + d, -4, negative}, unit,
                                CoordinateUnit::plot_unit, &expected),
                  ok);
        ASSERT_TRUE(in_digit_form(coordinate));
        ASSERT_EQ(plot_units(coordinate), expected) << (negative ? "-" : "") << w << "." << d;
        ASSERT_EQ(is_negative(coordinate), expected < 0) << w << "." << d;
      }
    }
  }
}

TEST(UnitScaling, DigitSumsOfInchesAndMilsScaleAsTheRule) {
  expect_digit_sums_scale_as_the_rule<LengthUnit::inch>(393);
  expect_digit_sums_scale_as_the_rule<LengthUnit::mil>(10000);
}

}  // namespace
