/*
 * Helpers for message text: appending to a fixed buffer, exact millimetre formatting, and a capped
 * edit distance for suggesting near-miss names.
 */
#include "app/message_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void append(char *text, std::size_t size, const char *format, ...) {
  // The text must already be NUL-terminated. A full buffer is left as it is, and vsnprintf
  // truncates anything that doesn't fit.
  const std::size_t used = std::strlen(text);
  if (used + 1 >= size) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + used, size - used, format, arguments);
  va_end(arguments);
}

void append_millimetres(char *text, std::size_t size, std::int64_t units, CoordinateUnit unit) {
  const bool nanometres = unit == CoordinateUnit::nanometre;
  // Divides by 10000 plot units or 1000000 nm per mm. Example: -1234500 plot units gives whole 123
  // and fraction "4500", which trims to "-123.45". Zero prints as "0", with no point.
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

std::size_t edits_between(const char *a, std::size_t a_length, const char *b,
                          std::size_t b_length) {
  // Longer texts count as 3 edits, since the single row holds only 41 entries.
  if (a_length > 40 || b_length > 40) return 3;
  std::size_t row[41];
  for (std::size_t j = 0; j <= b_length; ++j) row[j] = j;
  for (std::size_t i = 1; i <= a_length; ++i) {
    // Uses one row of the edit-distance table. `diagonal` keeps the previous row's value at j-1
    // before it is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b_length; ++j) {
      const std::size_t above = row[j];
      const std::size_t changed = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, changed});
      diagonal = above;
    }
  }
  return std::min<std::size_t>(row[b_length], 3);
}
