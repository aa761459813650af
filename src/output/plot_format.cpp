#include "output/plot_format.h"

void write_file_head(OutputStream *out, PlotFormat format, const char *software_version,
                     const char *layer_name) {
  if (format == PlotFormat::current) {
    write_current_header(out, software_version, layer_name);
    return;
  }
  write_plot_header(out);
  write_layer_name(out, layer_name);
}

void write_file_end(OutputStream *out, PlotFormat format) {
  constexpr std::int32_t end_code = 2;  // %M02*%
  if (format == PlotFormat::current)
    write_current_end(out);
  else
    write_plot_end(out, end_code);
}
