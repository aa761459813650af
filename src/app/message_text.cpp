#include "app/message_text.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void append(char *text, std::size_t size, const char *format, ...) {
  const std::size_t used = std::strlen(text);
  if (used + 1 >= size) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + used, size - used, format, arguments);
  va_end(arguments);
}

void append_millimetres(char *text, std::size_t size, std::int64_t units, CoordinateUnit unit) {
  const bool nanometres = unit == CoordinateUnit::nanometre;
  const std::int64_t scale = nanometres ? 1000000 : 10000;
  const int decimals = nanometres ? 6 : 4;
  const std::int64_t value = units;
  const std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
  const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(scale);
  std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(scale);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*" PRIu64, decimals, fraction);
  std::size_t length = std::strlen(digits);
  while (length > 0 && digits[length - 1] == '0') digits[--length] = '\0';
  append(text, size, "%s%" PRIu64 "%s%s", value < 0 ? "-" : "", whole, length != 0 ? "." : "",
         digits);
}
