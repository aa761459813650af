#include <gtest/gtest.h>

#include <cstdint>

#include "input/unit_scaling.h"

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
      {{25, -2, false}, LengthUnit::mil, CoordinateUnit::plot_unit, ok, 64},    // 63.5
      {{25, -2, true}, LengthUnit::mil, CoordinateUnit::plot_unit, ok, -63},   // -63.5
      {{25, -5, false}, LengthUnit::inch, CoordinateUnit::plot_unit, ok, 64},  // 63.5
      {{1, 0, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 25400000},
      {{2147483647, -6, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 2147483647},
      {{21474836475, -7, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, out, 0},
      {{21474836474, -7, false}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok, 2147483647},
      {{21474836485, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, ok,
       INT32_MIN},  // -2147483648.5 goes up
      {{21474836486, -7, true}, LengthUnit::millimetre, CoordinateUnit::nanometre, out, 0},
      {{0, 1000000, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{1, 11, false}, LengthUnit::mil, CoordinateUnit::plot_unit, out, 0},
      {{1, -1000000, true}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{9999999999999999999u, -40, false}, LengthUnit::inch, CoordinateUnit::nanometre, ok, 0},
      {{9999999999999999999u, -17, false}, LengthUnit::mil, CoordinateUnit::nanometre, ok,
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

}  // namespace
