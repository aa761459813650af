// The flash record of one converted point.
#pragma once

#include "input/point_record.h"
#include "output/plot_writer.h"

// Inline: it runs once for every point.
inline void write_point_flash(OutputStream *out, const PointRecord &record) {
  write_flash(out, record.x, record.y);
}
