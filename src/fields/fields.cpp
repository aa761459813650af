#include "fields/fields.h"

#include "fields/characters.h"

namespace {

const char *skip_blanks(const char *p) {
  while (is_white_space(*p)) ++p;
  return p;
}

struct FieldEnd {
  const char *next;      // start of the following field
  bool after_separator;  // a comma or semicolon was crossed
};

// Scans one field starting at `p` (white space already skipped) and copies
// what fits into `out` when it is not null. Returns where the next field
// starts, with the field's full length in `*length`.
FieldEnd scan_field(const char *p, char *out, std::size_t size, std::size_t *length) {
  std::size_t n = 0;
  char quote = 0;
  for (; *p != '\0'; ++p) {
    const char c = *p;
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
        continue;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      continue;
    } else if (is_white_space(c) || is_separator(c)) {
      break;
    }
    if (out != nullptr && n + 1 < size) out[n] = c;
    ++n;
  }
  if (out != nullptr && size > 0) out[n < size ? n : size - 1] = '\0';
  *length = n;
  p = skip_blanks(p);
  if (!is_separator(*p)) return {p, false};
  return {skip_blanks(p + 1), true};
}

// Walks the fields of `text`; copies field `wanted` (when > 0) into `out`.
// Returns the number of fields seen, stopping after `wanted`.
std::int32_t walk_fields(const char *text, std::int32_t wanted, char *out, std::size_t size,
                         std::size_t *length) {
  const char *p = skip_blanks(text);
  if (*p == '\0') return 0;
  std::int32_t count = 0;
  for (;;) {
    ++count;
    std::size_t field_length = 0;
    const bool copy = count == wanted;
    const FieldEnd end = scan_field(p, copy ? out : nullptr, size, &field_length);
    if (copy) {
      *length = field_length;
      return count;
    }
    p = end.next;
    if (*p == '\0') {
      // A trailing comma still closes a field: the empty one after it.
      if (end.after_separator) ++count;
      return count;
    }
  }
}

std::size_t copy_numbered_field(const char *text, std::int32_t n, char *out, std::size_t size) {
  if (size > 0) out[0] = '\0';
  std::size_t length = 0;
  if (n >= 1) walk_fields(text, n, out, size, &length);
  return length;
}

}  // namespace

std::int32_t CountFields(const char *text) {
  std::size_t unused = 0;
  return walk_fields(text, 0, nullptr, 0, &unused);
}

std::size_t CopyField(const char *text, std::int32_t n, char *out, std::size_t size) {
  return copy_numbered_field(text, n, out, size);
}

std::size_t CopyLineField(const char *line, std::int32_t n, char *out, std::size_t size) {
  return copy_numbered_field(line, n, out, size);
}

const char *FirstLineField(const char *line) { return skip_blanks(line); }

const char *NextLineFieldFrom(const char *inside, bool *quoted) {
  const char *p = inside;
  // The common unquoted field: runs to the next blank, separator or NUL.
  while (*p != '\0' && !is_white_space(*p) && !is_separator(*p) && *p != '\'' && *p != '"') ++p;
  *quoted = *p == '\'' || *p == '"';
  std::size_t unused = 0;
  if (*quoted) return scan_field(p, nullptr, 0, &unused).next;
  p = skip_blanks(p);
  return is_separator(*p) ? skip_blanks(p + 1) : p;
}
