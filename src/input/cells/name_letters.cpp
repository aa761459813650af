#include "input/cells/name_letters.h"

namespace {

constexpr std::uint32_t replacement = 0xFFFD;

struct Range {
  std::uint32_t first, last;
};

// Spaces, punctuation and symbols beyond ASCII, by block: Latin-1's
// (but ª, µ and º, which are letters), the multiplication and division
// signs, general punctuation to miscellaneous symbols and arrows, CJK
// punctuation, vertical and small forms, full-width punctuation, and the
// specials.
constexpr Range not_in_names[] = {
    {0x0080, 0x00A9}, {0x00AB, 0x00B4}, {0x00B6, 0x00B9}, {0x00BB, 0x00BF}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7}, {0x2000, 0x2BFF}, {0x3000, 0x303F}, {0xFE10, 0xFE6F}, {0xFF00, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF},
};

}  // namespace

std::uint32_t next_code_point(const char *text, std::size_t length, std::size_t *at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t i = *at;
  const unsigned char lead = byte(i);
  ++*at;
  if (lead < 0x80) return lead;
  // The bytes after a lead byte: C2-DF one, E0-EF two, F0-F4 three; any
  // other byte leads no character.
  const std::size_t count = lead >= 0xC2 && lead <= 0xDF   ? 1
                            : lead >= 0xE0 && lead <= 0xEF ? 2
                            : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                           : 0;
  if (count == 0) return replacement;
  std::uint32_t point = lead & (0x3F >> count);
  for (std::size_t k = 1; k <= count; ++k) {
    if (i + k >= length || (byte(i + k) & 0xC0) != 0x80) return replacement;
    point = point << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  const std::uint32_t least = count == 1 ? 0x80 : count == 2 ? 0x800 : 0x10000;
  if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return replacement;
  *at = i + count + 1;
  return point;
}

bool is_name_character(std::uint32_t point) {
  if (point < 0x80)
    return (point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') ||
           (point >= '0' && point <= '9');
  for (const Range &range : not_in_names)
    if (point >= range.first && point <= range.last) return false;
  return true;
}

std::uint32_t fold_case(std::uint32_t point) {
  if (point >= 'A' && point <= 'Z') return point + 0x20;
  if (point < 0xC0) return point;
  // Latin-1: À to Þ, but the multiplication sign.
  if (point <= 0xDE) return point == 0xD7 ? point : point + 0x20;
  // Latin Extended-A: capital and small letters in pairs.
  if ((point >= 0x0100 && point <= 0x0137) || (point >= 0x014A && point <= 0x0177))
    return point | 1;
  if ((point >= 0x0139 && point <= 0x0148) || (point >= 0x0179 && point <= 0x017E))
    return (point & 1) != 0 ? point + 1 : point;
  if (point == 0x0178) return 0x00FF;
  // Greek and Cyrillic capitals.
  if ((point >= 0x0391 && point <= 0x03A1) || (point >= 0x03A3 && point <= 0x03AB))
    return point + 0x20;
  if (point >= 0x0410 && point <= 0x042F) return point + 0x20;
  if (point >= 0x0400 && point <= 0x040F) return point + 0x50;
  // Full-width Latin capitals.
  if (point >= 0xFF21 && point <= 0xFF3A) return point + 0x20;
  return point;
}

std::size_t put_code_point(std::uint32_t point, char *out) {
  if (point < 0x80) {
    out[0] = static_cast<char>(point);
    return 1;
  }
  if (point < 0x800) {
    out[0] = static_cast<char>(0xC0 | (point >> 6));
    out[1] = static_cast<char>(0x80 | (point & 0x3F));
    return 2;
  }
  if (point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (point >> 12));
    out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (point >> 18));
  out[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (point & 0x3F));
  return 4;
}
