/*
 * Formats each warning once. It either hands the warning to report as one line, or writes it as an
 * element of a JSON array, without the leading "warning: ". The sink's count decides whether a
 * comma goes before the element.
 */
#include "app/warning_sink.h"

#include <cstdarg>
#include <cstring>

#include "app/messages.h"

namespace {

constexpr char warning_prefix[] = "warning: ";

}  // namespace

void write_json_string(std::FILE *errors, const char *text) {
  std::fputc('"', errors);
  for (const char *p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      std::fputc('\\', errors);
      std::fputc(c, errors);
    } else if (c < 0x20 || c == 0x7F) {
      std::fprintf(errors, "\\u%04x", c);
    } else {
      std::fputc(c, errors);
    }
  }
  std::fputc('"', errors);
}

void warn(WarningSink *sink, const char *format, ...) {
  static char text[message_size];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (!sink->json) {
    report(sink->errors, "%s", text);
  } else {
    if (sink->count != 0) std::fputc(',', sink->errors);
    const std::size_t skip = std::strncmp(text, warning_prefix, sizeof warning_prefix - 1) == 0
                                 ? sizeof warning_prefix - 1
                                 : 0;
    write_json_string(sink->errors, text + skip);
  }
  ++sink->count;
}
