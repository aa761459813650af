// How far from the origin the points reach: what a list in mil or inches,
// read as millimetres, gives itself away by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/plot_coordinate.h"
#include "input/reading/point_record.h"

// The greatest magnitude of X and of Y met, in the unit of the file's
// coordinates, where it is 1000 mm or more; 0 where no coordinate of that
// axis reaches so far. Each is exact: the points below 1000 mm never count.
struct PointReach {
  std::uint32_t x;
  std::uint32_t y;
};

constexpr std::uint32_t magnitude_of(std::int32_t value) {
  return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

// 1. The screen, point by point, in the loop that writes the points: two
// bit operations a point on the digit texts the writer loads anyway. A
// digit text's first digit is the thousands of millimetres in either unit
// (the eighth digit of plot units, the tenth of nanometres), so a point 1000
// mm or more away has one that is not '0'; a coordinate in its value form
// has no text and could be anywhere.
struct ReachScreen {
  std::uint64_t any_text;  // every text or'ed: its low byte's low bits
  std::uint64_t all_text;  // every text and'ed: 0 in the digit bits once one is missing
};

constexpr ReachScreen open_reach_screen() { return ReachScreen{0, ~std::uint64_t{0}}; }

[[gnu::always_inline]] constexpr void screen_point(ReachScreen *screen, PlotCoordinate x,
                                                   PlotCoordinate y) {
  screen->any_text |= digit_text(x) | digit_text(y);
  screen->all_text &= digit_text(x) & digit_text(y);
}

// True when every point screened is in its digit form and less than 1000 mm
// from 0 on both axes (nearly always).
constexpr bool screen_finds_nothing(ReachScreen screen) {
  return (screen.any_text & 0x0Fu) == 0 && (screen.all_text & 0x30u) != 0;
}

// 2. The measure of a batch the screen let through, exact.
template <CoordinateUnit unit>
inline void measure_reach(PointReach *reach, const PointRecord *records, std::size_t count) {
  constexpr std::uint32_t metre = unit == CoordinateUnit::plot_unit ? 10000000u : 1000000000u;
  // A digit text whose first digit is '0' is less than a metre: only the
  // others are worked out.
  const auto far = [](PlotCoordinate coordinate) {
    if (in_digit_form(coordinate) && (digit_text(coordinate) & 0x0Fu) == 0) return 0u;
    return magnitude_of(plot_units(coordinate));
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t x = far(records[i].x);
    const std::uint32_t y = far(records[i].y);
    if (x >= metre && x > reach->x) reach->x = x;
    if (y >= metre && y > reach->y) reach->y = y;
  }
}

// Both steps for `count` records whose coordinates are in `unit`.
inline void widen_reach(CoordinateUnit unit, PointReach *reach, const PointRecord *records,
                        std::size_t count) {
  ReachScreen screen = open_reach_screen();
  for (std::size_t i = 0; i < count; ++i) screen_point(&screen, records[i].x, records[i].y);
  if (screen_finds_nothing(screen)) return;
  if (unit == CoordinateUnit::plot_unit)
    measure_reach<CoordinateUnit::plot_unit>(reach, records, count);
  else
    measure_reach<CoordinateUnit::nanometre>(reach, records, count);
}

// Both reaches in one.
constexpr void join_reach(PointReach *into, PointReach from) {
  if (from.x > into->x) into->x = from.x;
  if (from.y > into->y) into->y = from.y;
}
