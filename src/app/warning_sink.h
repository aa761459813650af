// Where the warnings of a run go: one line each on standard error, or,
// for --summary=json, the strings of the summary's "warnings" array.
#pragma once

#include <cstdio>

struct WarningSink {
  std::FILE *errors;
  bool json;
  int count;  // warnings told so far
};

// Tells one warning, its text formatted as printf does and starting
// "warning: ": as a line "xy2gerber: warning: ...", or as a JSON string
// of the text after "warning: ", after a comma from the second on.
void warn(WarningSink *sink, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Writes `text` to `errors` as a JSON string, quoted and escaped.
void write_json_string(std::FILE *errors, const char *text);
