// The flash record of one converted point.
#pragma once

#include "input/point_reader.h"
#include "output/plot_writer.h"

// Inline: it runs once for every point. The direct road hands over the
// digits of the usual coordinates; digits are never 0, so both are given
// exactly when they share a bit.
inline void write_point_flash(OutputStream *out, const PointRecord &record) {
  if ((record.x_digits & record.y_digits) != 0)
    write_flash_digits(out, record.x < 0, record.x_digits, record.y < 0, record.y_digits);
  else
    write_flash(out, record.x, record.y);
}
