#include "input/list/line_checks.h"

#include <cstring>

#include "fields/characters.h"
#include "fields/fields.h"
#include "input/lines/list_bytes.h"
#include "input/numbers/number_text.h"

namespace {

// Stands for a comma between digits in a line read as if it were a
// decimal mark: neither white space nor a separator, so it splits no field.
constexpr char comma_as_mark = '\x1F';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where field `n` (from 1) of `line` starts; null when the line has fewer.
const char *field_start(const char *line, std::int32_t n) {
  const char *p = FirstLineField(line);
  for (std::int32_t k = 1; k < n && *p != '\0'; ++k) {
    bool quoted;
    p = NextLineFieldFrom(p, &quoted);
  }
  return *p == '\0' ? nullptr : p;
}

// Where the field that starts at p ends: at white space or a separator
// outside quotes, or at the end of the line (`*open_quote` when inside
// quotes).
const char *field_end(const char *p, bool *open_quote) {
  char quote = 0;
  for (; *p != '\0'; ++p) {
    if (quote != 0) {
      if (*p == quote) quote = 0;
    } else if (*p == '\'' || *p == '"') {
      quote = *p;
    } else if (is_white_space(*p) || is_separator(*p)) {
      break;
    }
  }
  *open_quote = quote != 0;
  return p;
}

// Whether `field` is a sign and the start of INF or NAN ("+", "-IN"),
// which the characters after a cut may make whole.
bool may_become_word(const char *field) {
  while (is_white_space(*field)) ++field;
  if (*field != '+' && *field != '-') return false;
  const char *const rest = field + 1;
  const std::size_t length = std::strlen(rest);
  return length < 3 &&
         (std::strncmp(rest, "INF", length) == 0 || std::strncmp(rest, "NAN", length) == 0);
}

bool has_comma_between_digits(const char *text) {
  for (const char *p = std::strchr(text, ','); p != nullptr; p = std::strchr(p + 1, ','))
    if (p != text && is_digit(p[-1]) && is_digit(p[1])) return true;
  return false;
}

// `text` into `out` (`size` bytes), cut to fit, commas read as marks
// shown as commas again.
void copy_number(const char *text, char *out, std::size_t size) {
  std::size_t i = 0;
  for (; text[i] != '\0' && i + 1 < size; ++i) out[i] = text[i] == comma_as_mark ? ',' : text[i];
  out[i] = '\0';
}

// `line` into `text` with every comma outside quotes read as a decimal
// mark; false when the line holds none, or a comma that does not stand
// between two digits and so separates fields.
bool read_commas_as_marks(const char *line, char *text) {
  bool any = false;
  char quote = 0;
  std::size_t i = 0;
  for (; line[i] != '\0'; ++i) {
    char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ',') {
      if (i == 0 || !is_digit(line[i - 1]) || !is_digit(line[i + 1])) return false;
      c = comma_as_mark;
      any = true;
    }
    text[i] = c;
  }
  text[i] = '\0';
  return any;
}

}  // namespace

bool cut_spares_field(const char *line, std::int32_t column, const LineCut &cut) {
  // A NUL ended the line's text before the cut, or only blanks and
  // separators were lost.
  if (std::strlen(line) < line_capacity || !cut.text_lost) return true;
  // The field lost whole: it held a number only if one was lost.
  const char *const start = field_start(line, column);
  if (start == nullptr) return !cut.number_lost;
  bool open_quote;
  if (*field_end(start, &open_quote) != '\0') return true;
  if (!open_quote && (is_white_space(cut.first) || is_separator(cut.first))) return true;
  // The cut splits the field.
  char field[line_buffer_size];
  const std::size_t length = CopyLineField(line, column, field, sizeof field);
  if (length >= sizeof field) return false;
  if (!starts_with_number(field)) return !cut.number_lost && !may_become_word(field);
  const char *number_end = field;
  scan_number_at(field, &number_end);
  // The number ends before the cut: an exponent cut short may go on.
  if (*number_end != '\0') return !cut.number_lost || (*number_end != 'e' && *number_end != 'E');
  if (!cut.number_lost) return true;
  // Digits lost from the number: only decimals where they no longer count.
  if (!cut.field_rest_digits || std::strpbrk(field, "eE") != nullptr) return false;
  const char *const point = std::strchr(field, '.');
  if (point == nullptr) return false;
  int significant = 0;
  for (const char *p = field; *p != '\0'; ++p)
    if (is_digit(*p) && (significant != 0 || *p != '0')) ++significant;
  return significant >= 19 || number_end - point > 30;
}

bool joined_in_fields(const char *line, std::int32_t joined_at, std::int32_t last) {
  // Past a NUL, which ends the line's text, nothing is read.
  if (static_cast<std::size_t>(joined_at) >= std::strlen(line)) return false;
  const char *const start = field_start(line, last);
  if (start == nullptr) return true;
  bool open_quote;
  return line + joined_at < field_end(start, &open_quote);
}

DecimalMarks decimal_marks_of(const char *line, std::int32_t x_column, std::int32_t y_column,
                              char *field, char *number, std::size_t number_size) {
  const std::int32_t columns[] = {x_column, y_column};
  // A quoted number keeps its comma in the field, and is read up to it.
  for (const std::int32_t column : columns) {
    const std::size_t length = CopyLineField(line, column, field, line_buffer_size);
    if (length < line_buffer_size && starts_with_number(field) && has_comma_between_digits(field)) {
      copy_number(field, number, number_size);
      return DecimalMarks::commas;
    }
  }
  // Unquoted, the commas split the numbers. Read as marks, the fields are
  // split by the other separators: X and Y are numbers there, and one of
  // them holds a comma.
  char text[line_buffer_size];
  if (read_commas_as_marks(line, text)) {
    bool numbers = true, comma = false;
    for (const std::int32_t column : columns) {
      const std::size_t length = CopyLineField(text, column, field, line_buffer_size);
      numbers = numbers && length < line_buffer_size && starts_with_number(field);
      if (numbers && !comma && std::strchr(field, comma_as_mark) != nullptr) {
        comma = true;
        copy_number(field, number, number_size);
      }
    }
    if (numbers && comma) return DecimalMarks::commas;
  }
  for (const std::int32_t column : columns) {
    const std::size_t length = CopyLineField(line, column, field, line_buffer_size);
    if (length < line_buffer_size && starts_with_number(field) &&
        std::strchr(field, '.') != nullptr)
      return DecimalMarks::points;
  }
  return DecimalMarks::unknown;
}
