#include "app/point_trace.h"

#include <charconv>
#include <cstdio>
#include <cstring>

void trace_request(OutputStream *trace, const ConversionRequest &request) {
  put_text(trace, "from = ");
  put_text(trace, request.from);
  put_text(trace, "\r\nto   = ");
  put_text(trace, request.to);
  put_text(trace, "\r\nap   = ");
  put_text(trace, request.ap);
  put_text(trace, "\r\n");
  flush_output(trace);
}

// "<x> : <y> : <third>\t=\t" and the flash line (in the default form
// "X<x>Y<y>D02*X<x>Y<y>D03*" and CR LF). The third
// value has six decimals in fixed notation; std::to_chars gives the same
// text on every platform (infinities print as inf and -inf, not-a-number as
// nan or -nan), which the C runtimes' printf does not.
void trace_point(OutputStream *trace, const PointRecord &record, PlotFormat format) {
  char text[512];
  char *p = format_int32(text, plot_units(record.x));
  std::memcpy(p, " : ", 3);
  p = format_int32(p + 3, plot_units(record.y));
  std::memcpy(p, " : ", 3);
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  // libc++ before 14 (the WebAssembly build's) has no floating-point
  // to_chars; its C library (musl) prints the same text for every value.
  p += 3 + std::snprintf(p + 3, 397, "%.6f", record.third);
#else
  p = std::to_chars(p + 3, text + 400, record.third, std::chars_format::fixed, 6).ptr;
#endif
  put_bytes(trace, text, static_cast<std::size_t>(p - text));
  put_text(trace, "\t=\t");
  write_point_flash(trace, format, record.x, record.y);
}
