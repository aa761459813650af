#include "output/board_picture.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char picture_head[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "version=\"1.1\" width=\"100%\" height=\"100%\">\n"
    "<defs>\n"
    "<g id=\"xy2gerber-preview-flashes\">\n";

void write_out(BoardPicture *picture) {
  if (!picture->svg_failed && picture->out_used != 0 &&
      !picture->svg.take(picture->svg.context, picture->out, picture->out_used))
    picture->svg_failed = true;
  picture->out_used = 0;
}

bool starts_with(const char *word, std::size_t length, const char *prefix) {
  const std::size_t prefix_length = std::strlen(prefix);
  return length >= prefix_length && std::memcmp(word, prefix, prefix_length) == 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A signed integer at `*p` (before `end`), as the file writes a
// coordinate; moves `*p` past it. Digits beyond 18 are not taken.
std::int64_t read_integer(const char **at, const char *end) {
  const char *p = *at;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::int64_t value = 0;
  const char *const last_taken = end - p > 18 ? p + 18 : end;
  for (; p != last_taken && is_digit(*p); ++p) value = value * 10 + (*p - '0');
  while (p != end && is_digit(*p)) ++p;
  *at = p;
  return negative ? -value : value;
}

// The radius of a circle of diameter `text` (a decimal of the file's unit)
// in units of 10^-decimals of it, exactly: the digits times 5, the point
// moved. At most three decimals of a unit are kept.
void make_radius(const char *text, const char *end, int decimals, PictureAperture *aperture) {
  char digits[300];
  int count = 0, fraction = 0;
  bool point = false;
  for (const char *p = text; p != end && count < 290; ++p) {
    if (*p == '.' && !point) {
      point = true;
    } else if (is_digit(*p)) {
      if (count != 0 || *p != '0') digits[count++] = *p;
      if (point) ++fraction;
    } else {
      break;
    }
  }
  // Times 5, from the last digit on.
  int carry = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int product = (digits[i] - '0') * 5 + carry;
    digits[i + 1] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  digits[0] = static_cast<char>('0' + carry);
  ++count;
  // The radius is digits x 10^exponent.
  int exponent = decimals - fraction - 1;
  while (exponent > 0 && count < 299) {
    digits[count++] = '0';
    --exponent;
  }
  const int whole = count + (exponent < 0 ? exponent : 0);  // digits before the point
  char *out = aperture->radius;
  char *const limit = aperture->radius + picture_radius_room - 1;
  std::int64_t up = 0;
  bool whole_written = false;
  bool too_large = false;
  for (int i = 0; i < whole; ++i) {
    if (!whole_written && digits[i] == '0') continue;
    if (out + 1 >= limit - 4 || up > 99'999'999'999'999) {
      too_large = true;
      break;
    }
    whole_written = true;
    *out++ = digits[i];
    up = up * 10 + (digits[i] - '0');
  }
  if (too_large) {
    std::memcpy(aperture->radius, "1000000000000000", 17);
    aperture->radius_up = 1'000'000'000'000'000;
    return;
  }
  if (!whole_written) *out++ = '0';
  // Up to three decimals, from digits that may lie before the first one.
  char decimal[3];
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    const int i = whole + k;
    decimal[k] = i >= 0 && i < count ? digits[i] : '0';
    if (decimal[k] != '0') any = true;
  }
  bool beyond = any;
  for (int i = whole + 3; i < count && !beyond; ++i)
    if (i >= 0 && digits[i] != '0') beyond = true;
  if (any) {
    int last = 2;
    while (decimal[last] == '0') --last;
    *out++ = '.';
    for (int k = 0; k <= last; ++k) *out++ = decimal[k];
  }
  *out = '\0';
  aperture->radius_up = up + (beyond ? 1 : 0);
}

// The value of four hex digits at `p`; -1 when they are not.
int hex_value(const char *p) {
  int code = 0;
  for (int i = 0; i < 4; ++i) {
    const char h = p[i];
    const int digit = is_digit(h)            ? h - '0'
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                             : -1;
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// The character `code` as XML text: & < > " escaped, UTF-8 for the rest;
// returns how many bytes it took in `out` (0 for a control character or
// a surrogate, which are left out).
std::size_t xml_character(int code, char *out) {
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000)) return 0;
  const char *const escaped = code == '&'   ? "&amp;"
                              : code == '<' ? "&lt;"
                              : code == '>' ? "&gt;"
                              : code == '"' ? "&quot;"
                                            : nullptr;
  if (escaped != nullptr) {
    std::memcpy(out, escaped, std::strlen(escaped));
    return std::strlen(escaped);
  }
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (code >> 12));
  out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

// The length of the whole UTF-8 sequence at [p, end) that starts with a
// byte of 0x80 or above; 0 when there is none.
std::size_t utf8_sequence(const char *p, const char *end) {
  const auto first = static_cast<unsigned char>(*p);
  const std::size_t length = first >= 0xF0 && first < 0xF5   ? 4
                             : first >= 0xE0 && first < 0xF0 ? 3
                             : first >= 0xC2 && first < 0xE0 ? 2
                                                             : 0;
  if (length == 0 || static_cast<std::size_t>(end - p) < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 0;
  return length;
}

// The attribute value at [text, end) as XML text in `out`: the format's
// \uXXXX escapes decoded, & < > " escaped, control characters and bytes
// that are no UTF-8 left out; cut at a character before it passes `room`.
void xml_text(const char *text, const char *end, char *out, std::size_t room) {
  std::size_t used = 0;
  for (const char *p = text; p != end;) {
    char bytes[8];
    std::size_t count = 0;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\\' && end - p >= 6 && p[1] == 'u' && hex_value(p + 2) >= 0) {
      count = xml_character(hex_value(p + 2), bytes);
      p += 6;
    } else if (c >= 0x80) {
      count = utf8_sequence(p, end);
      std::memcpy(bytes, p, count);
      p += count == 0 ? 1 : count;
    } else {
      count = xml_character(c, bytes);
      ++p;
    }
    if (used + count + 1 > room) break;
    std::memcpy(out + used, bytes, count);
    used += count;
  }
  out[used] = '\0';
}

constexpr std::size_t int_room = 24;  // the text of any 64-bit integer

// Writes `value` in decimal at `out` (int_room bytes of room); returns the
// end. Most numbers fit 32 bits: four digits at a time from the output's
// table.
char *format_picture_int(char *out, std::int64_t value) {
  if (value >= INT32_MIN && value <= INT32_MAX)
    return format_int32(out, static_cast<std::int32_t>(value));
  char digits[int_room];
  std::size_t start = sizeof digits;
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--start] = '-';
  std::memcpy(out, digits + start, sizeof digits - start);
  return out + (sizeof digits - start);
}

template <std::size_t size>
char *put_literal(char *out, const char (&text)[size]) {
  std::memcpy(out, text, size - 1);
  return out + size - 1;
}

// <circle cx="X" cy="Y" r="R"/>, formatted in place: it is written once
// for every flash.
void write_circle(BoardPicture *picture, std::int64_t x, std::int64_t y, const char *radius) {
  constexpr std::size_t room = 32 + 2 * int_room + picture_radius_room;
  static_assert(room <= picture_output_room);
  if (picture_output_room - picture->out_used < room) write_out(picture);
  char *out = picture->out + picture->out_used;
  out = put_literal(out, "<circle cx=\"");
  out = format_picture_int(out, x);
  out = put_literal(out, "\" cy=\"");
  out = format_picture_int(out, y);
  out = put_literal(out, "\" r=\"");
  const std::size_t radius_length = std::strlen(radius);
  std::memcpy(out, radius, radius_length);
  out = put_literal(out + radius_length, "\"/>\n");
  picture->out_used = static_cast<std::size_t>(out - picture->out);
}

void draw_flash(BoardPicture *picture) {
  const std::int32_t index = picture->selected - picture_first_aperture;
  const PictureAperture *const aperture =
      index >= 0 && index < picture_apertures ? &picture->apertures[index] : nullptr;
  const std::int64_t x = picture->x, y = picture->y;
  if (picture->flashes++ == 0) {
    picture->min_x = picture->max_x = x;
    picture->min_y = picture->max_y = y;
  }
  if (x < picture->min_x) picture->min_x = x;
  if (x > picture->max_x) picture->max_x = x;
  if (y < picture->min_y) picture->min_y = y;
  if (y > picture->max_y) picture->max_y = y;
  if (aperture != nullptr && aperture->radius[0] != '\0') {
    if (aperture->radius_up > picture->largest_radius)
      picture->largest_radius = aperture->radius_up;
    write_circle(picture, x, y, aperture->radius);
  }
  if (picture->designator[0] != '\0') {
    // Upright again under the group's flip, at the flash.
    put_picture_text(picture, "<text x=\"");
    put_picture_int(picture, x);
    put_picture_text(picture, "\" y=\"");
    put_picture_int(picture, -y);
    put_picture_text(picture, "\" transform=\"scale(1,-1)\" fill=\"#1a1a1a\">");
    put_picture_text(picture, picture->designator);
    put_picture_text(picture, "</text>\n");
  }
}

// X..Y..D0n, perhaps after a G code: the current point moves; D03 flashes.
void take_operation(BoardPicture *picture, const char *p, const char *end) {
  int operation = 0;
  while (p != end) {
    const char letter = *p++;
    const std::int64_t value = read_integer(&p, end);
    if (letter == 'X') picture->x = value;
    if (letter == 'Y') picture->y = value;
    if (letter == 'D') operation = static_cast<int>(value);
  }
  if (operation == 3) draw_flash(picture);
  if (operation >= picture_first_aperture) picture->selected = operation;
}

void take_attribute(BoardPicture *picture, const char *p, const char *end) {
  const std::size_t length = static_cast<std::size_t>(end - p);
  if (starts_with(p, length, "TO.C,")) {
    xml_text(p + 5, end, picture->designator, picture_designator_room);
  } else if (starts_with(p, length, "TD")) {
    picture->designator[0] = '\0';
  } else if (starts_with(p, length, "TF.FileFunction,Component,L")) {
    const char *q = p + 27;
    picture->component_layer = true;
    picture->copper_layer = static_cast<std::int32_t>(read_integer(&q, end) % 1000);
    picture->bottom = starts_with(q, static_cast<std::size_t>(end - q), ",Bot");
  } else if (starts_with(p, length, "TF.FileFunction,Other,")) {
    xml_text(p + 22, end, picture->layer, picture_layer_room);
  }
}

void take_extended(BoardPicture *picture, const char *p, const char *end) {
  const std::size_t length = static_cast<std::size_t>(end - p);
  if (starts_with(p, length, "MOMM")) {
    picture->inches = false;
  } else if (starts_with(p, length, "MOIN")) {
    picture->inches = true;
  } else if (starts_with(p, length, "FSLAX") && length >= 7 && is_digit(p[6])) {
    picture->decimals = p[6] - '0';
  } else if (starts_with(p, length, "ADD")) {
    const char *q = p + 3;
    const std::int64_t number = read_integer(&q, end);
    if (end - q >= 2 && q[0] == 'C' && q[1] == ',' && number >= picture_first_aperture &&
        number < picture_first_aperture + picture_apertures) {
      const char *const diameter_end =
          static_cast<const char *>(std::memchr(q, 'X', static_cast<std::size_t>(end - q)));
      make_radius(q + 2, diameter_end != nullptr ? diameter_end : end, picture->decimals,
                  &picture->apertures[number - picture_first_aperture]);
    }
  } else if (starts_with(p, length, "LN")) {
    xml_text(p + 2, end, picture->layer, picture_layer_room);
  } else if (starts_with(p, length, "M02")) {
    picture->ended = true;
  }
}

void take_word(BoardPicture *picture) {
  const char *p = picture->word;
  const char *const end = p + picture->word_length;
  picture->word_length = 0;
  if (picture->in_extended) return take_extended(picture, p, end);
  if (p != end && (*p == 'X' || *p == 'Y' || *p == 'D')) return take_operation(picture, p, end);
  const std::size_t length = static_cast<std::size_t>(end - p);
  if (starts_with(p, length, "G04 #@! ")) return take_attribute(picture, p + 8, end);
  if (starts_with(p, length, "M02")) {
    picture->ended = true;
    return;
  }
  if (length != 0 && p[0] == 'G') {
    // A G code before an operation (G01X..Y..D01): passed over.
    if (length < 4 || (p[3] != 'X' && p[3] != 'Y' && p[3] != 'D')) return;
    p += 3;
  }
  if (p != end && (*p == 'X' || *p == 'Y' || *p == 'D')) take_operation(picture, p, end);
}

}  // namespace

void put_picture_bytes(BoardPicture *picture, const char *bytes, std::size_t count) {
  if (count > picture_output_room - picture->out_used) write_out(picture);
  if (count > picture_output_room) count = picture_output_room;
  std::memcpy(picture->out + picture->out_used, bytes, count);
  picture->out_used += count;
}

void put_picture_text(BoardPicture *picture, const char *text) {
  put_picture_bytes(picture, text, std::strlen(text));
}

void put_picture_int(BoardPicture *picture, std::int64_t value) {
  char digits[int_room];
  put_picture_bytes(picture, digits,
                    static_cast<std::size_t>(format_picture_int(digits, value) - digits));
}

void start_board_picture(BoardPicture *picture, ByteSink svg) {
  picture->svg = svg;
  picture->svg_failed = false;
  picture->out_used = 0;
  picture->word_length = 0;
  picture->in_extended = picture->ended = picture->inches = false;
  picture->decimals = 4;
  picture->selected = 0;
  picture->x = picture->y = 0;
  picture->layer[0] = '\0';
  picture->component_layer = picture->bottom = false;
  picture->copper_layer = 0;
  picture->designator[0] = '\0';
  picture->flashes = 0;
  picture->min_x = picture->max_x = picture->min_y = picture->max_y = 0;
  picture->largest_radius = 0;
  for (PictureAperture &aperture : picture->apertures) aperture.radius[0] = '\0';
  put_picture_text(picture, picture_head);
}

// Bytes that take part in a word: all but '*' and '%', which end and
// bracket words, and the line ends and blanks between words.
constexpr bool is_word_byte(char c) { return c != '*' && c != '%' && c != '\r' && c != '\n'; }

bool take_photoplot_bytes(void *context, const char *bytes, std::size_t count) {
  auto *const picture = static_cast<BoardPicture *>(context);
  const char *p = bytes;
  const char *const end = bytes + count;
  while (p != end) {
    // A run of the word's bytes, taken at once (a blank does not start one).
    if (is_word_byte(*p) && (*p != ' ' || picture->word_length != 0)) {
      const char *const start = p;
      while (p != end && is_word_byte(*p)) ++p;
      const std::size_t room = picture_word_room - picture->word_length;
      const auto length = static_cast<std::size_t>(p - start);
      std::memcpy(picture->word + picture->word_length, start, length < room ? length : room);
      picture->word_length += length < room ? length : room;
      continue;
    }
    const char c = *p++;
    if (c == '*') {
      take_word(picture);
    } else if (c == '%') {
      picture->word_length = 0;
      picture->in_extended = !picture->in_extended;
    }
    // Line ends and blanks between words mean nothing.
  }
  return !picture->svg_failed;
}

bool finish_board_picture(BoardPicture *picture) {
  put_picture_text(picture, "</g>\n</defs>\n");
  write_picture_frame(picture);
  put_picture_text(picture, "</svg>\n</svg>\n");
  write_out(picture);
  return !picture->svg_failed && picture->ended && picture->word_length == 0 &&
         !picture->in_extended;
}
