/*
 * Chooses the head, the end line and the range message of a photoplot file by its PlotFormat. The
 * component layer shares the current form's end and range and differs only in its head.
 */
#include "output/plot_format.h"

#include "output/component_writer.h"

void write_file_head(OutputStream *out, PlotFormat form, const FileHead &head) {
  switch (form) {
    case PlotFormat::legacy:
      write_plot_header(out);
      write_layer_name(out, head.layer_name);
      return;
    case PlotFormat::current:
      write_current_header(out, head.software_version, head.layer_name);
      return;
    case PlotFormat::component_layer:
      write_component_header(out, head.software_version, head.bottom, head.copper_layer);
      return;
  }
}

void write_file_end(OutputStream *out, PlotFormat form) {
  // This code goes to the legacy writer, while the two current forms write their own M02* line.
  constexpr std::int32_t end_code = 2;  // %M02*%
  switch (form) {
    case PlotFormat::legacy:
      write_plot_end(out, end_code);
      return;
    case PlotFormat::current:
    case PlotFormat::component_layer:
      write_current_end(out);
      return;
  }
}

const char *range_of_form(PlotFormat form) {
  switch (form) {
    case PlotFormat::legacy:
      break;
    case PlotFormat::current:
    case PlotFormat::component_layer:
      // Coordinates in the current forms are 32-bit nanometres, so 2147483647 nm is 2147.483647
      // mm.
      return "(-2147.483648 to 2147.483647 mm)";
  }
  return "(-214748.3648 to 214748.3647 mm)";
}
