// One point of the list as both reading roads hand it to the driver.
#pragma once

#include <cstdint>

#include "common/plot_coordinate.h"

// The coordinates, in the unit the reader was asked for (plot units of
// 0.0001 mm for the default form, nanometres for the current one), and the
// third value of the line, which is read but not scaled.
struct PointRecord {
  PlotCoordinate x;
  PlotCoordinate y;
  double third;
};

enum class PointFault {
  none,
  x_out_of_range,
  x_not_finite,
  y_out_of_range,
  y_not_finite,
  x_no_number,  // only when numbers are required
  y_no_number,
};
