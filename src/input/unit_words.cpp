/*
 * Finds length units in text by comparing words, ignoring case, with one fixed list of unit words:
 * the tail after a number in a cell, the bracketed unit in a column name, and the unit a units
 * line states. All three use unit_of_word, so a word added to its list is read everywhere;
 * unit_name gives the short word back.
 */
#include "input/unit_words.h"

#include <cstring>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) {
  const char l = lower(c);
  return l >= 'a' && l <= 'z';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whether [word, word + length) is, ignoring case, one of the unit words.
bool unit_of_word(const char *word, std::size_t length, LengthUnit *unit) {
  struct Word {
    const char *text;
    LengthUnit unit;
  };
  static constexpr Word words[] = {
      {"mm", LengthUnit::millimetre},          {"millimeter", LengthUnit::millimetre},
      {"millimeters", LengthUnit::millimetre}, {"millimetre", LengthUnit::millimetre},
      {"millimetres", LengthUnit::millimetre}, {"mil", LengthUnit::mil},
      {"mils", LengthUnit::mil},               {"thou", LengthUnit::mil},
      {"in", LengthUnit::inch},                {"inch", LengthUnit::inch},
      {"inches", LengthUnit::inch},
  };
  for (const Word &candidate : words) {
    if (std::strlen(candidate.text) != length) continue;
    std::size_t i = 0;
    while (i < length && lower(word[i]) == candidate.text[i]) ++i;
    if (i == length) {
      *unit = candidate.unit;
      return true;
    }
  }
  return false;
}

bool word_is(const char *word, std::size_t length, const char *text) {
  if (std::strlen(text) != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lower(word[i]) != text[i]) return false;
  return true;
}

}  // namespace

NumberTail read_number_tail(const char *text, const char *end, LengthUnit *unit) {
  const char *p = text;
  while (p != end && is_blank(*p)) ++p;
  NumberTail tail = NumberTail::none;
  // A quote straight after the number, before a blank or the end, is an inch mark; a quote after
  // blanks only closes a quoted field and gives no unit.
  if (p != end && *p == '"' && (p + 1 == end || is_blank(p[1]))) {
    // 0.5" is half an inch; a quote after blanks closes a quoted field.
    if (p == text) {
      *unit = LengthUnit::inch;
      tail = NumberTail::unit;
    }
    ++p;
  } else if (p != end && is_letter(*p)) {
    const char *const word = p;
    while (p != end && is_letter(*p)) ++p;
    // A word that is no unit makes the whole tail other text, as in "5 kg".
    if (!unit_of_word(word, static_cast<std::size_t>(p - word), unit)) return NumberTail::other_text;
    tail = NumberTail::unit;
  }
  while (p != end && (is_blank(*p) || *p == '"' || *p == '\'')) ++p;
  return p == end ? tail : NumberTail::other_text;
}

ColumnUnit unit_of_column_name(const char *name, std::size_t length) {
  ColumnUnit found{ColumnUnit::none, LengthUnit::millimetre, 0, 0};
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] != '(' && name[i] != '[') continue;
    const char close = name[i] == '(' ? ')' : ']';
    std::size_t start = i + 1;
    std::size_t end = start;
    while (end < length && name[end] != close) ++end;
    // Resumes after the closing bracket; an unclosed one takes the rest of the name.
    i = end;
    while (start < end && is_blank(name[start])) ++start;
    std::size_t last = end;
    while (last > start && is_blank(name[last - 1])) --last;
    if (start == last) continue;
    LengthUnit unit = LengthUnit::millimetre;
    const bool is_word = unit_of_word(name + start, last - start, &unit);
    // "X (mm) [mm]" stays known since both agree; the span is that of the first unit word, start 3
    // and length 2 for "X (mm)".
    if (is_word && found.kind == ColumnUnit::none) {
      found = {ColumnUnit::known, unit, start, last - start};
    } else if (!is_word || unit != found.unit) {
      // A second unit that differs is no more one unit than a word unknown.
      return {ColumnUnit::unknown, LengthUnit::millimetre, start, last - start};
    }
  }
  return found;
}

bool unit_of_units_line(const char *line, LengthUnit *unit) {
  bool after_units = false;  // the word "unit" or "units" was met
  bool after_in = false;     // the word before was "in"
  for (const char *p = line; *p != '\0';) {
    if (!is_letter(*p)) {
      ++p;
      continue;
    }
    const char *const word = p;
    while (is_letter(*p)) ++p;
    const auto length = static_cast<std::size_t>(p - word);
    // "in" is itself a unit, but only after "unit" does it say one.
    if ((after_units || after_in) && unit_of_word(word, length, unit) &&
        !(after_in && !after_units && word_is(word, length, "in")))
      return true;
    if (word_is(word, length, "unit") || word_is(word, length, "units")) after_units = true;
    after_in = word_is(word, length, "in");
  }
  return false;
}

const char *unit_name(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::inch:
      return "in";
    case LengthUnit::mil:
      return "mil";
    case LengthUnit::millimetre:
      break;
  }
  return "mm";
}
