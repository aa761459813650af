// The forms of the photoplot file, and every line whose bytes depend on
// the form. A form is one value of PlotFormat, and what sets it apart is
// written here, in a switch for each piece (the unit of its coordinates,
// its head, its flash, its end, its range): a new form is one new value,
// and the compiler names each switch that does not handle it yet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/plot_coordinate.h"
#include "output/current_format_writer.h"
#include "output/plot_writer.h"

// The default form, whose bytes stored files and downstream tools rely on,
// in plot units; the current form of the format, in nanometres; and a
// component layer of the current form, whose every flash carries its
// part's attributes.
enum class PlotFormat { legacy, current, component_layer };

// The unit of the form's coordinates.
constexpr CoordinateUnit unit_of_form(PlotFormat form) {
  switch (form) {
    case PlotFormat::legacy:
      return CoordinateUnit::plot_unit;
    case PlotFormat::current:
    case PlotFormat::component_layer:
      break;
  }
  return CoordinateUnit::nanometre;
}

// What the head of a file names: the software, the layer (the name of a
// plain layer; the side and copper layer of a component layer).
struct FileHead {
  const char *software_version;
  const char *layer_name;
  bool bottom;
  std::int32_t copper_layer;
};

// The lines before the first aperture of a file in `form`; a component
// layer's head ends with its component aperture, selected.
void write_file_head(OutputStream *out, PlotFormat form, const FileHead &head);

// The line that ends a file in `form`.
void write_file_end(OutputStream *out, PlotFormat form);

// The coordinates the form can hold, as messages tell them.
const char *range_of_form(PlotFormat form);

// Room for the flash of one point in any form.
constexpr std::size_t point_flash_room =
    flash_record_room > current_flash_room ? flash_record_room : current_flash_room;

// The flash of the point (x, y) at `line`, with point_flash_room bytes of
// room, in the form of the file; returns its end. (A component layer's
// flash is the current form's, between its part's attributes.)
template <PlotFormat form>
inline char *put_point_flash(char *line, PlotCoordinate x, PlotCoordinate y) {
  if constexpr (form == PlotFormat::legacy) return put_flash(line, x, y);
  return put_current_flash(line, x, y);
}

// The flash of the point (x, y) appended to `out` in `form`.
inline void write_point_flash(OutputStream *out, PlotFormat form, PlotCoordinate x,
                              PlotCoordinate y) {
  char *const line = reserve_output(out, point_flash_room);
  switch (form) {
    case PlotFormat::legacy:
      commit_output(out, put_point_flash<PlotFormat::legacy>(line, x, y));
      return;
    case PlotFormat::current:
      commit_output(out, put_point_flash<PlotFormat::current>(line, x, y));
      return;
    case PlotFormat::component_layer:
      commit_output(out, put_point_flash<PlotFormat::component_layer>(line, x, y));
      return;
  }
}
