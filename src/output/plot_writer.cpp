/*
 * Writes the fixed pieces of an extended Gerber plot file: the header block, layer names, circle
 * aperture definitions, aperture selects and the end command. Each piece is assembled from text
 * pieces and ended by CR LF. is_diameter_text checks a diameter string before it goes into an
 * aperture definition.
 */
#include "output/plot_writer.h"

namespace {

constexpr char line_end[] = "\r\n";

void put_line(OutputStream *out, const char *prefix, const char *text, const char *suffix) {
  put_text(out, prefix);
  put_text(out, text);
  put_text(out, suffix);
  put_text(out, line_end);
}

}  // namespace

void write_plot_header(OutputStream *out) {
  static constexpr char header[] =
      "G75* \r\n"
      "%MOMM*%\r\n"
      "%OFA0B0*%\r\n"
      "%FSLAX44Y44*%\r\n"
      "%IPPOS*%\r\n"
      "%LPD*%\r\n";
  // sizeof header - 1 leaves out the terminating NUL.
  put_bytes(out, header, sizeof header - 1);
}

bool is_diameter_text(const char *text) {
  bool any_digit = false;
  bool any_point = false;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') {
      any_digit = true;
    } else if (*p == '.' && !any_point) {
      // A second point falls through to the refusal below, so "1.2.3" fails.
      any_point = true;
    } else {
      return false;
    }
  }
  // Text with no digit, such as "." or "", yields false here.
  return any_digit;
}

void write_layer_name(OutputStream *out, const char *name) { put_line(out, "%LN", name, "*%"); }

void write_circle_aperture(OutputStream *out, std::int32_t number, const char *diameter) {
  // The number's digits go after the "D", so 12 gives "D12".
  char code[16] = "D";
  *format_int32(code + 1, number) = '\0';
  put_text(out, "%AD");
  put_text(out, code);
  put_line(out, "C,", diameter, "*%");
}

void write_aperture_select(OutputStream *out, std::int32_t number) {
  char digits[16];
  *format_int32(digits, number) = '\0';
  put_line(out, "D", digits, "*");
}

void write_plot_end(OutputStream *out, std::int32_t code) {
  char digits[16];
  char *p = digits;
  // A single digit gets a leading zero, so 2 gives "%M02*%". Negative codes get none.
  if (code >= 0 && code < 10) *p++ = '0';
  *format_int32(p, code) = '\0';
  put_line(out, "%M", digits, "*%");
}
