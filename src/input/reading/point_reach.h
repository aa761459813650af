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

// The reach of `count` records in `unit`, into `reach`. The cheap test of
// every coordinate comes first (it finds nothing in a list of any usual
// board in millimetres); only a batch where it finds something is measured.
template <CoordinateUnit unit>
inline void widen_reach(PointReach *reach, const PointRecord *records, std::size_t count) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i)
    bits |= metre_bits<unit>(records[i].x) | metre_bits<unit>(records[i].y);
  if (bits == 0) return;  // nearly always
  constexpr std::uint32_t metre = unit == CoordinateUnit::plot_unit ? 10000000u : 1000000000u;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t x = magnitude_of(plot_units(records[i].x));
    const std::uint32_t y = magnitude_of(plot_units(records[i].y));
    if (x >= metre && x > reach->x) reach->x = x;
    if (y >= metre && y > reach->y) reach->y = y;
  }
}

// The same in the unit chosen at run time.
inline void widen_reach_in(CoordinateUnit unit, PointReach *reach, const PointRecord *records,
                           std::size_t count) {
  if (unit == CoordinateUnit::plot_unit)
    widen_reach<CoordinateUnit::plot_unit>(reach, records, count);
  else
    widen_reach<CoordinateUnit::nanometre>(reach, records, count);
}

// Both reaches in one.
constexpr void join_reach(PointReach *into, PointReach from) {
  if (from.x > into->x) into->x = from.x;
  if (from.y > into->y) into->y = from.y;
}
