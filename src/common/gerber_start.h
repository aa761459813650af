// Whether bytes begin as a Gerber file does: after a UTF-8 byte-order mark
// and blank lines, a comment or command of the format's own (G04, G75*,
// %FS..., %MO..., %TF..., %AD..., M02*, ...). No point list begins so: its
// first line holds numbers, a title or a header.
#pragma once

#include <cstddef>
#include <cstring>

inline bool starts_like_gerber(const unsigned char *bytes, std::size_t length) {
  std::size_t at = 0;
  if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
  while (at < length &&
         (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
    ++at;
  static constexpr const char *starts[] = {
      "G04", "G75*", "G74*", "G70*", "G71*", "G90*", "G91*", "G01*", "%FS", "%MO", "%TF",
      "%TA", "%TO",  "%AD",  "%AM",  "%IN",  "%LN",  "%IP",  "%OF",  "%LP", "%SR", "M02*"};
  for (const char *start : starts) {
    const std::size_t size = std::strlen(start);
    if (length - at >= size && std::memcmp(bytes + at, start, size) == 0) return true;
  }
  return false;
}
