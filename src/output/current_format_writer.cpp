#include "output/current_format_writer.h"

#include <cstring>

void write_current_header(OutputStream *out, const char *software_version,
                          const char *layer_name) {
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
  char *const line = reserve_output(out, 48);  // 30 at most, and room for whole-word copies
  char *p = line;
  *p++ = 'X';
  p = format_int32(p, x);
  *p++ = 'Y';
  p = format_int32(p, y);
  std::memcpy(p, "D03*\r\n", 6);
  commit_output(out, p + 6);
}

void write_current_end(OutputStream *out) { put_text(out, "M02*\r\n"); }
