// The separators and field ends of the lines the fast road reads (see
// fast_road.cpp), from the field rules' predicates: each byte is looked up
// once in a table of classes. Used by fast_road.cpp only.
#pragma once

#include <cstdint>

#include "fields/characters.h"

// The bytes that shape a line, by class, from the field rules' predicates.
enum : unsigned char { blank_byte = 1, separator_byte = 2, line_feed_byte = 4, return_byte = 8 };

struct ByteClasses {
  unsigned char of[256];
};

constexpr ByteClasses make_byte_classes() {
  ByteClasses classes{};
  for (unsigned c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    classes.of[c] = is_space_or_tab(byte)  ? blank_byte
                    : is_separator(byte)   ? separator_byte
                    : c == line_feed       ? line_feed_byte
                    : c == carriage_return ? return_byte
                                           : 0;
  }
  return classes;
}

inline constexpr ByteClasses byte_classes = make_byte_classes();

constexpr unsigned field_end = blank_byte | separator_byte | line_feed_byte;

inline bool is_blank(unsigned char c) { return byte_classes.of[c] == blank_byte; }

// Where the field of a number that ends at p ends (carriage returns
// passed), or null when the number does not end its field.
inline const unsigned char *past_number(const unsigned char *p) {
  const unsigned c = byte_classes.of[*p];
  if ((c & field_end) != 0) return p;
  if (c != return_byte) return nullptr;
  while (*p == carriage_return) ++p;
  return (byte_classes.of[*p] & field_end) != 0 ? p : nullptr;
}

// The byte after the separator at p.
inline const unsigned char *skip_separator(const unsigned char *p) {
  while (is_blank(*p)) ++p;
  if (byte_classes.of[*p] == separator_byte) {
    ++p;
    while (is_blank(*p)) ++p;
  }
  return p;
}

// The next field after a number that ends at p, or null when the number
// does not end its field. Inline for the common separators: one byte, or a
// comma or semicolon and a blank, before a byte that starts no further
// separator.
inline const unsigned char *next_field(const unsigned char *p) {
  constexpr unsigned more = blank_byte | separator_byte | return_byte;
  const unsigned first = byte_classes.of[*p];
  if ((first & (blank_byte | separator_byte)) != 0) {
    const unsigned second = byte_classes.of[p[1]];
    if ((second & more) == 0) return p + 1;
    // A comma or semicolon and one blank, "; ".
    if (first == separator_byte && second == blank_byte && (byte_classes.of[p[2]] & more) == 0)
      return p + 2;
  }
  p = past_number(p);
  return p == nullptr ? nullptr : skip_separator(p);
}

// Skips the field at p, which holds no quote, control byte or line end,
// and the separator after it: the start of the next field, or null.
inline const unsigned char *skip_field(const unsigned char *p) {
  while (byte_classes.of[*p] == 0 && *p >= 0x20 && *p != '"' && *p != '\'') ++p;
  if ((byte_classes.of[*p] & (blank_byte | separator_byte)) == 0) return nullptr;
  return skip_separator(p);
}

// Skips `count` fields from p; null where a field cannot be skipped so.
inline const unsigned char *skip_fields(const unsigned char *p, std::int32_t count) {
  for (; count > 0 && p != nullptr; --count) p = skip_field(p);
  return p;
}
