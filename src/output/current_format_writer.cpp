#include "output/current_format_writer.h"

void write_current_header(OutputStream *out, const char *software_version, const char *layer_name) {
  // Attributes as comments: readers that know them take them as %TF
  // commands, and readers that do not (gerbv reports every %TF) skip them
  // without a word.
  put_text(out, "G04 #@! TF.GenerationSoftware,xy2gerber,xy2gerber,");
  put_text(out, software_version);
  put_text(out, "*\r\nG04 #@! TF.FileFunction,Other,");
  put_text(out, layer_name);
  put_text(out, "*\r\nG04 #@! TF.FilePolarity,Positive*\r\n");
  put_text(out, "%FSLAX46Y46*%\r\n%MOMM*%\r\n%LPD*%\r\n");
}

void write_current_flash(OutputStream *out, std::int32_t x, std::int32_t y) {
  commit_output(out, put_current_flash(reserve_output(out, current_flash_room),
                                       coordinate_of_units(x), coordinate_of_units(y)));
}

void write_current_end(OutputStream *out) { put_text(out, "M02*\r\n"); }
