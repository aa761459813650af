/*
 * Turns the text value of each option into fields of RunSettings. The parser calls one apply_
 * function for each option it meets, in command-line order, so a repeated option overwrites the
 * same fields again. A few shared readers do the checking: read_count takes bounded whole numbers,
 * read_option_decimal takes decimals kept as digits and a negative power of ten, and choose takes
 * keywords in any case. Names are copied into fixed buffers that are zeroed first, so every byte
 * past the terminator is zero. A false return is reported by the parser as a usage error.
 */
#include "app/option_values.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "input/numbers/offset_scaling.h"
#include "input/numbers/unit_words.h"

namespace {

constexpr std::int64_t max_column = 1024;  // a line holds at most 1024 characters
// Upper bound for --skip; read_count checks the limit after every digit, so the running value
// stays far inside the int64 range.
constexpr std::int64_t max_skip = 1'000'000'000'000;

// Reads a whole decimal number from 0 to `limit`; false for anything else.
bool read_count(const char *text, std::int64_t limit, std::int64_t *value) {
  std::int64_t result = 0;
  // An empty value is no number; without this test the loop would accept it as 0.
  if (*text == '\0') return false;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    result = result * 10 + (*p - '0');
    // The check after each digit refuses a number at its first digit past the limit, so result
    // never overflows: with limit 1024, "1025" fails on its last digit, while "0012" reads as 12
    // because leading zeros leave result at 0.
    if (result > limit) return false;
  }
  *value = result;
  return true;
}

// Whether the first `length` bytes are one or more digits; no terminator is needed, so
// apply_columns can test the part before a comma.
bool is_field_number(const char *text, std::size_t length) {
  if (length == 0) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// --columns NAME,NAME: the table's X and Y columns as its header names them.
bool apply_column_names(const char *value, RunSettings *settings) {
  const char *const comma = std::strchr(value, ',');
  // Exactly one comma is taken: "A,B,C" and a value with no comma are refused.
  if (comma == nullptr || std::strchr(comma + 1, ',') != nullptr) return false;
  const auto x_length = static_cast<std::size_t>(comma - value);
  const std::size_t y_length = std::strlen(comma + 1);
  // Each name needs a byte for its terminator, hence >= and not >.
  if (x_length == 0 || y_length == 0 || x_length >= column_name_size ||
      y_length >= column_name_size)
    return false;
  std::memset(settings->x_name, 0, sizeof settings->x_name);
  std::memset(settings->y_name, 0, sizeof settings->y_name);
  std::memcpy(settings->x_name, value, x_length);
  settings->x_name[x_length] = '\0';
  // Copies y's terminator as well; x's terminator is written by hand because its source text goes
  // on past the comma.
  std::memcpy(settings->y_name, comma + 1, y_length + 1);
  return true;
}

// A decimal number of an option, [text, end): digits with at most one
// point, at most `whole_limit` whole digits (leading zeros not counted)
// and `decimal_limit` decimals; a sign only where `signed_number`.
bool read_option_decimal(const char *text, const char *end, int whole_limit, int decimal_limit,
                         bool signed_number, DecimalNumber *number) {
  // The sign is only looked at for signed numbers; for an unsigned one a leading '+' or '-' fails
  // the digit test below.
  const bool negative = signed_number && text != end && *text == '-';
  if (signed_number && text != end && (*text == '-' || *text == '+')) ++text;
  std::uint64_t digits = 0;
  int whole = 0, decimals = 0;
  bool point = false, any = false;
  for (; text != end; ++text) {
    // Only the first point is skipped; a second one falls to the digit test and refuses the value.
    if (*text == '.' && !point) {
      point = true;
      continue;
    }
    if (*text < '0' || *text > '9') return false;
    any = true;
    if (point && ++decimals > decimal_limit) return false;
    // Leading zeros add nothing to `whole` (or to `digits`), so "007.5" counts one whole digit
    // against the limit and "0.5" counts none.
    if (!point && (whole != 0 || *text != '0') && ++whole > whole_limit) return false;
    // The value stays exact as an integer and a power of ten: "-1.25" gives digits 125, exponent
    // -2 and negative true.
    digits = digits * 10 + static_cast<std::uint64_t>(*text - '0');
  }
  // Refuses "", "-" and ".", which hold no digit.
  if (!any) return false;
  *number = DecimalNumber{digits, -decimals, negative};
  return true;
}

// One offset: an optional sign, at most max_offset_whole_digits whole
// digits and max_offset_decimals decimals.
bool read_offset(const char *text, const char *end, DecimalNumber *number) {
  return read_option_decimal(text, end, max_offset_whole_digits, max_offset_decimals, true, number);
}

// A value named by one of `choices`: sets `*out` to its value; false for
// any other text.
template <typename Value, std::size_t count>
bool choose(const char *text, const std::pair<const char *, Value> (&choices)[count], Value *out) {
  // In any case: "Top" and "MM" as files and other tools write them.
  const auto same = [](const char *a, const char *b) {
    // Only `a`, the value typed, is folded to lower case; `b` comes from a table and is compared
    // as written, so a table name must be in lower case to ever match.
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
      const char la = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
      if (la != *b) return false;
    }
    // Both strings must end together, so "to" matches neither "top" nor "tops".
    return *a == *b;
  };
  // The first matching entry wins; when nothing matches, `*out` keeps its old value.
  for (const auto &[name, value] : choices)
    if (same(text, name)) {
      *out = value;
      return true;
    }
  return false;
}

}  // namespace

// --columns X,Y[,T], or two names.
bool apply_columns(const char *value, RunSettings *settings) {
  const char *const first_comma = std::strchr(value, ',');
  // Digits before the comma, then either nothing or a digit right after it, mean field numbers;
  // anything else takes the name form. So "2,3" gives numbers, "X,Y" gives names, and "2,PosY"
  // gives names with x named "2".
  if (first_comma != nullptr &&
      !(is_field_number(value, static_cast<std::size_t>(first_comma - value)) &&
        (first_comma[1] == '\0' || (first_comma[1] >= '0' && first_comma[1] <= '9'))))
    return apply_column_names(value, settings);
  // Whole, so that settings that read the same compare equal.
  std::memset(settings->x_name, 0, sizeof settings->x_name);
  std::memset(settings->y_name, 0, sizeof settings->y_name);
  settings->columns_given = true;
  // The third column keeps its current value unless a third number is given.
  std::int64_t columns[3] = {0, 0, settings->third_column};
  int count = 0;
  char text[64];
  const std::size_t length = std::strlen(value);
  // A value of 64 bytes or more is refused, since the split needs a writable copy.
  if (length >= sizeof text) return false;
  std::memcpy(text, value, length + 1);
  // `count` is the index of the part being read, so after the loop it is one less than the number
  // of parts.
  for (char *part = text;; ++count) {
    char *const comma = std::strchr(part, ',');
    if (comma != nullptr) *comma = '\0';
    // The whole value is refused by a fourth part, by a part that is not a number up to
    // max_column, or by column 0.
    if (count == 3 || !read_count(part, max_column, &columns[count]) || columns[count] < 1)
      return false;
    if (comma == nullptr) break;
    part = comma + 1;
  }
  // count < 1 means only one number was given, so "3" alone is refused; "2,2" is refused because X
  // and Y must differ.
  if (count < 1 || columns[0] == columns[1]) return false;
  settings->x_column = static_cast<std::int32_t>(columns[0]);
  settings->y_column = static_cast<std::int32_t>(columns[1]);
  settings->third_column = static_cast<std::int32_t>(columns[2]);
  return true;
}

bool apply_skip(const char *value, RunSettings *settings) {
  // Any whole number from 0 to max_skip, with leading zeros allowed.
  return read_count(value, max_skip, &settings->skip_lines);
}

// Characters that start a number would make point lines comments, and
// blanks never stand first.
bool apply_comments(const char *value, RunSettings *settings) {
  const std::size_t length = std::strlen(value);
  if (length == 0 || length >= comment_characters_size) return false;
  for (const char *p = value; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Only visible ASCII is taken: blanks, control bytes and bytes of 0x7F and up are refused, and
    // so are digits, signs and the point. So "#;" is taken and "#-" is refused.
    if (c <= ' ' || c >= 0x7F || std::strchr("0123456789+-.", c) != nullptr) return false;
  }
  std::memset(settings->comment_characters, 0, sizeof settings->comment_characters);
  std::memcpy(settings->comment_characters, value, length + 1);
  return true;
}

bool apply_strict(const char *, RunSettings *settings) {
  settings->numbers_required = true;
  return true;
}

// The unit words a list's own lines take, in any case.
bool apply_units(const char *value, RunSettings *settings) {
  settings->unit_given = true;
  return unit_of_word(value, std::strlen(value), &settings->unit);
}

bool apply_x2(const char *, RunSettings *settings) {
  settings->format = PlotFormat::current;
  return true;
}

bool apply_table(const char *, RunSettings *settings) {
  settings->table = true;
  return true;
}

bool apply_separator(const char *value, RunSettings *settings) {
  static constexpr std::pair<const char *, TableSeparator> separators[] = {
      {",", TableSeparator::comma},     {"comma", TableSeparator::comma},
      {";", TableSeparator::semicolon}, {"semicolon", TableSeparator::semicolon},
      {"tab", TableSeparator::tab},     {"blanks", TableSeparator::blanks}};
  // Comma and semicolon can each be named by a symbol or by a word; since choose ignores the case
  // of the value, "TAB" is taken.
  return choose(value, separators, &settings->separator);
}

bool apply_side(const char *value, RunSettings *settings) {
  static constexpr std::pair<const char *, BoardSide> sides[] = {{"top", BoardSide::top},
                                                                 {"bottom", BoardSide::bottom}};
  return choose(value, sides, &settings->side);
}

// --sizes COLUMN: a field number, or a table column's name.
bool apply_sizes(const char *value, RunSettings *settings) {
  const std::size_t length = std::strlen(value);
  // Both forms are cleared first, so this option replaces an earlier --sizes of either form.
  settings->size_column = 0;
  std::memset(settings->size_name, 0, sizeof settings->size_name);
  if (is_field_number(value, length)) {
    std::int64_t column;
    // A value of only digits is always a field number and never a name: "0" and "2000" are
    // refused, not read as names.
    if (!read_count(value, max_column, &column) || column < 1) return false;
    settings->size_column = static_cast<std::int32_t>(column);
    return true;
  }
  if (length == 0 || length >= column_name_size) return false;
  std::memset(settings->size_name, 0, sizeof settings->size_name);
  std::memcpy(settings->size_name, value, length + 1);
  return true;
}

// --offset DX,DY
bool apply_offset(const char *value, RunSettings *settings) {
  const char *const comma = std::strchr(value, ',');
  // Both offsets are needed; DY runs from the first comma to the end, so a second comma fails as a
  // non-digit in DY.
  if (comma == nullptr) return false;
  settings->offset_given = true;
  return read_offset(value, comma, &settings->offset_x) &&
         read_offset(comma + 1, comma + std::strlen(comma), &settings->offset_y);
}

// A factor: above 0, within its bounds.
bool read_factor(const char *text, const char *end, DecimalNumber *number) {
  // Zero digits means the value is zero however it is spelt ("0", "0.000"), and that is refused;
  // the unsigned read also refuses a sign.
  return read_option_decimal(text, end, max_factor_whole_digits, max_factor_decimals, false,
                             number) &&
         number->digits != 0;
}

bool apply_scale(const char *value, RunSettings *settings) {
  const char *const comma = std::strchr(value, ',');
  const char *const end = value + std::strlen(value);
  settings->scale_given = true;
  // A single factor scales both axes alike: "2" gives 2 for X and for Y, while "2,0.5" sets them
  // apart.
  if (comma == nullptr) {
    if (!read_factor(value, end, &settings->scale_x)) return false;
    settings->scale_y = settings->scale_x;
    return true;
  }
  return read_factor(value, comma, &settings->scale_x) &&
         read_factor(comma + 1, end, &settings->scale_y);
}

bool apply_components(const char *, RunSettings *settings) {
  settings->components = true;
  return true;
}

bool apply_copper_layers(const char *value, RunSettings *settings) {
  std::int64_t layers;
  // From 2 to 99 layers; read_count alone would also take 0 and 1.
  if (!read_count(value, 99, &layers) || layers < 2) return false;
  settings->copper_layers = static_cast<std::int32_t>(layers);
  return true;
}

bool apply_bottom_x(const char *value, RunSettings *settings) {
  static constexpr std::pair<const char *, BottomX> conventions[] = {{"as-is", BottomX::as_is},
                                                                     {"negated", BottomX::negated}};
  settings->bottom_given = true;
  return choose(value, conventions, &settings->bottom_x);
}

bool apply_bottom_rotation(const char *value, RunSettings *settings) {
  static constexpr std::pair<const char *, BottomRotation> conventions[] = {
      {"as-is", BottomRotation::as_is},
      {"180-plus", BottomRotation::plus_180},
      {"180-minus", BottomRotation::minus_180}};
  settings->bottom_given = true;
  return choose(value, conventions, &settings->bottom_rotation);
}

bool apply_summary(const char *value, RunSettings *settings) {
  // Nothing (--summary), or =json in any case.
  bool json = false;
  // The empty entry matches only an empty value. A bare --summary gives the plain form, and "json"
  // in any case gives the JSON form; any other value leaves the settings unchanged.
  static constexpr std::pair<const char *, bool> forms[] = {{"", false}, {"json", true}};
  if (!choose(value, forms, &json)) return false;
  settings->summary = true;
  settings->summary_json = json;
  return true;
}

bool apply_quiet(const char *, RunSettings *settings) {
  settings->quiet = true;
  return true;
}

bool apply_side_column(const char *value, RunSettings *settings) {
  const std::size_t length = std::strlen(value);
  if (length == 0 || length >= column_name_size) return false;
  std::memset(settings->side_name, 0, sizeof settings->side_name);
  // Copies without the terminator; the memset above supplies it, since length is below the buffer
  // size.
  std::memcpy(settings->side_name, value, length);
  return true;
}

bool apply_force(const char *, RunSettings *settings) {
  settings->force = true;
  return true;
}

// --preview FILE: any name but "-" (standard output may be the photoplot
// file's own) and the empty one.
bool apply_preview(const char *value, RunSettings *settings) {
  if (value[0] == '\0' || (value[0] == '-' && value[1] == '\0')) return false;
  settings->preview = value;
  return true;
}
