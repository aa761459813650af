/*
 * Writes the component layer: a header that defines and selects aperture D10, then, for each part,
 * its object attributes as G04 #@! TO comments, its flash through write_current_flash, and a TD
 * comment that clears them. Attribute values are trimmed, stripped of control characters and
 * escaped by escape_attribute, and a rotation is first turned into decimal degrees by
 * format_rotation. write_component_header must run before write_component, since the flashes use
 * the aperture it selects.
 */
#include "output/component_writer.h"

#include <cstring>

#include "output/current_format_writer.h"
#include "output/plot_writer.h"

namespace {

// Six bytes for each of 1024 escaped value bytes, plus 64 for the TO. prefix, the name, the comma
// and the closing *\r\n.
constexpr std::size_t field_room = 6 * 1024 + 64;  // a field of a line, every byte escaped

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// G04 #@! TO.<name>,<escaped text>*
void write_object_attribute(OutputStream *out, const char *name, const AttributeText &value) {
  // A null text writes nothing, and a value of only blanks is dropped after the trimming below.
  if (value.text == nullptr) return;
  const char *start = value.text;
  const char *end = value.text + value.length;
  while (start != end && is_blank(*start)) ++start;
  while (end != start && is_blank(end[-1])) --end;
  if (start == end) return;
  // The line is formatted in place in the stream's buffer and kept only by commit_output.
  char *const line = reserve_output(out, field_room);
  char *p = line;
  std::memcpy(p, "G04 #@! TO.", 11);
  p += 11;
  const std::size_t name_length = std::strlen(name);
  std::memcpy(p, name, name_length);
  p += name_length;
  *p++ = ',';
  // escape_attribute trims again, but finds nothing more to strip here.
  p = escape_attribute(p, start, static_cast<std::size_t>(end - start));
  std::memcpy(p, "*\r\n", 3);
  commit_output(out, p + 3);
}

// The length of the well-formed UTF-8 sequence at [p, end), 0 when none
// starts there (a stray continuation byte, an overlong form, a surrogate,
// beyond U+10FFFF, or cut short).
std::size_t utf8_length(const unsigned char *p, const unsigned char *end) {
  std::size_t length;
  // The range is narrowed after E0 and F0 to refuse overlong forms, after ED to refuse surrogates,
  // and after F4 to stop at U+10FFFF. For example, E2 82 AC passes with length 3.
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (*p >= 0xC2 && *p <= 0xDF) {
    length = 2;
  } else if (*p >= 0xE0 && *p <= 0xEF) {
    length = 3;
    if (*p == 0xE0) low = 0xA0;
    if (*p == 0xED) high = 0x9F;
  } else if (*p >= 0xF0 && *p <= 0xF4) {
    length = 4;
    if (*p == 0xF0) low = 0x90;
    if (*p == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is checked before p[1] is read, so a sequence cut short at end reads nothing beyond
  // it.
  if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return length;
}

}  // namespace

char *escape_attribute(char *out, const char *text, std::size_t length) {
  const char *start = text;
  const char *end = text + length;
  while (start != end && is_blank(*start)) ++start;
  while (end != start && is_blank(end[-1])) --end;
  for (const char *p = start; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // C0 control characters and DEL are dropped, not escaped.
    if (c < 0x20 || c == 0x7F) continue;
    if (c >= 0x80) {
      // Attribute values are UTF-8. A byte that starts no UTF-8 sequence
      // comes from an export in a single-byte code page, and is read as
      // Latin-1: written as its escape, C1 control characters left out.
      const std::size_t sequence = utf8_length(reinterpret_cast<const unsigned char *>(p),
                                               reinterpret_cast<const unsigned char *>(end));
      if (sequence != 0) {
        std::memcpy(out, p, sequence);
        out += sequence;
        // This is one less than the sequence length, since the loop's ++p steps over the last
        // byte.
        p += sequence - 1;
      } else if (c >= 0xA0) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::memcpy(out, "\\u00", 4);
        out[4] = hex[c >> 4];
        out[5] = hex[c & 15];
        out += 6;
      }
      continue;
    }
    const char *escaped = c == '\\'  ? "\\u005C"
                          : c == '%' ? "\\u0025"
                          : c == '*' ? "\\u002A"
                          : c == ',' ? "\\u002C"
                                     : nullptr;
    if (escaped != nullptr) {
      std::memcpy(out, escaped, 6);
      out += 6;
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  return out;
}

char *format_rotation(char *out, std::int64_t nanodegrees) {
  if (nanodegrees < 0) {
    *out++ = '-';
    nanodegrees = -nanodegrees;
  }
  // 45.5 degrees arrives as 45500000000, which splits into whole 45 and fraction 500000000.
  const std::int64_t whole = nanodegrees / 1000000000;
  std::int64_t fraction = nanodegrees % 1000000000;
  out = format_int32(out, static_cast<std::int32_t>(whole));
  if (fraction != 0) {
    char digits[9];
    // The fraction is written as nine digits with its leading zeros, so 0.05 degrees gives
    // 050000000 and keeps the zero after the point.
    for (int i = 8; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    int last = 8;
    while (digits[last] == '0') --last;
    *out++ = '.';
    std::memcpy(out, digits, static_cast<std::size_t>(last + 1));
    out += last + 1;
  }
  return out;
}

void write_component_header(OutputStream *out, const char *software_version, bool bottom,
                            std::int32_t layer) {
  put_text(out, "G04 #@! TF.GenerationSoftware,xy2gerber,xy2gerber,");
  put_text(out, software_version);
  put_text(out, "*\r\nG04 #@! TF.FileFunction,Component,L");
  char number[16];
  *format_int32(number, layer) = '\0';
  put_text(out, number);
  put_text(out, bottom ? ",Bot*\r\n" : ",Top*\r\n");
  put_text(out, "G04 #@! TF.FilePolarity,Positive*\r\n");
  put_text(out, "%FSLAX46Y46*%\r\n%MOMM*%\r\n%LPD*%\r\n");
  // This aperture attribute attaches to D10's definition, and the TD that follows clears it before
  // any flash.
  put_text(out, "G04 #@! TA.AperFunction,ComponentMain*\r\n");
  write_circle_aperture(out, 10, "0.300");
  put_text(out, "G04 #@! TD*\r\n");
  write_aperture_select(out, 10);
}

void write_component(OutputStream *out, const ComponentAttributes &part, std::int32_t x,
                     std::int32_t y) {
  // The object attributes come before the flash so that they attach to it, and the TD after the
  // flash clears them before the next part.
  write_object_attribute(out, "C", part.designator);
  if (part.has_rotation) {
    char rotation[24];
    // The rotation goes in as an unterminated buffer with its length, so it is trimmed and escaped
    // like every other value.
    const char *const end = format_rotation(rotation, part.rotation_nanodegrees);
    write_object_attribute(out, "CRot", {rotation, static_cast<std::size_t>(end - rotation)});
  }
  write_object_attribute(out, "CVal", part.value);
  write_object_attribute(out, "CFtp", part.footprint);
  write_object_attribute(out, "CPgN", part.package);
  write_current_flash(out, x, y);
  put_text(out, "G04 #@! TD*\r\n");
}
