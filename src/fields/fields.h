// Our field library: splits a text (the command-line argument or one line of
// a point list) into numbered fields.
//
// Fields are separated by white space (spaces, tabs and the other bytes
// 0x09-0x0D; a run counts once) or by one comma or semicolon, with any white
// space around it. Two separators in a row, or one at the start or end of the
// text, enclose an empty field. A field may be quoted, in whole or in part,
// with '...' or "...": inside quotes separators are ordinary characters and
// the quotes themselves are not part of the field.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of fields in `text`. A text of only white space has none.
std::int32_t CountFields(const char *text);

// Copies field number `n` of `text`, counting from 1, into `out`, a buffer of
// `size` bytes, as a terminated string. A field number beyond the last field
// (or below 1) gives an empty field. Never writes past `size` bytes: returns
// the full length of the field, so a result of `size` or more means the copy
// was cut and must not be used.
std::size_t CopyField(const char *text, std::int32_t n, char *out, std::size_t size);

// The same for one line of a point list.
std::size_t CopyLineField(const char *line, std::int32_t n, char *out, std::size_t size);

// Walking the fields of a line in place, for readers that take a field's
// text where it stands instead of copying it. Same rules as CopyLineField.
//
// FirstLineField gives where field 1 starts. NextLineField takes a position
// inside a field, at its start or after characters that are neither quotes
// nor separators nor white space, and returns where the next field starts
// (the terminating NUL once the line has no more fields: every later field
// is empty, and so is the text found there). It sets `*quoted` when the
// rest of the field holds a quote: the field's text then differs from the
// characters in place and must be taken with CopyLineField.
const char *FirstLineField(const char *line);
const char *NextLineFieldFrom(const char *inside, bool *quoted);

// Inline for the usual case, the field ending at one space before the next
// field's first character; everything else takes the full rules.
inline const char *NextLineField(const char *inside, bool *quoted) {
  if (inside[0] == ' ') {
    const auto next = static_cast<unsigned char>(inside[1]);
    if (next > ' ' && next != ',' && next != ';' && next != '\'' && next != '"') {
      *quoted = false;
      return inside + 1;
    }
  }
  return NextLineFieldFrom(inside, quoted);
}
