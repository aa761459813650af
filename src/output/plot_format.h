// The two forms of the photoplot file, and the flash of one point in
// either.
#pragma once

#include <cstddef>

#include "common/plot_coordinate.h"
#include "output/current_format_writer.h"
#include "output/plot_writer.h"

// The default form, whose bytes stored files and downstream tools rely on,
// in plot units; or the current form of the format, in nanometres. Only the
// functions here tell the two apart: the rest of the program passes the
// form along.
enum class PlotFormat { legacy, current };

// The lines before the aperture of a file in `format`, for the layer
// named `layer_name`, written by `software_version`.
void write_file_head(OutputStream *out, PlotFormat format, const char *software_version,
                     const char *layer_name);

// The line that ends a file in `format`.
void write_file_end(OutputStream *out, PlotFormat format);

// Room for the flash of one point in either form.
constexpr std::size_t point_flash_room =
    flash_record_room > current_flash_room ? flash_record_room : current_flash_room;

// The flash of the point (x, y) at `line`, with point_flash_room bytes of
// room, in the form of the file; returns its end.
template <PlotFormat format>
inline char *put_point_flash(char *line, PlotCoordinate x, PlotCoordinate y) {
  if constexpr (format == PlotFormat::current) return put_current_flash(line, x, y);
  return put_flash(line, x, y);
}

// The flash of the point (x, y) appended to `out` in `format`.
inline void write_point_flash(OutputStream *out, PlotFormat format, PlotCoordinate x,
                              PlotCoordinate y) {
  char *const line = reserve_output(out, point_flash_room);
  commit_output(out, format == PlotFormat::current
                         ? put_point_flash<PlotFormat::current>(line, x, y)
                         : put_point_flash<PlotFormat::legacy>(line, x, y));
}
