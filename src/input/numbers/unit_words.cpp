#include "input/numbers/unit_words.h"

#include <cstring>
#include <iterator>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) {
  const char l = lower(c);
  return l >= 'a' && l <= 'z';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool word_is(const char *word, std::size_t length, const char *text) {
  if (std::strlen(text) != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lower(word[i]) != text[i]) return false;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first unit word of `text` other than "in" that is not `unit`, or
// any unit word other than "in" with `any`.
bool unit_word_in(const char *text, LengthUnit unit, bool any, LengthUnit *found) {
  for (const char *p = text; *p != '\0';) {
    if (!is_letter(*p)) {
      ++p;
      continue;
    }
    const char *const word = p;
    while (is_letter(*p)) ++p;
    const auto length = static_cast<std::size_t>(p - word);
    if (!word_is(word, length, "in") && unit_of_word(word, length, found) &&
        (any || *found != unit))
      return true;
  }
  return false;
}

// A line that names a system of units and no unit: "Imperial", "# Metric
// units".
bool is_unit_system(const char *line) {
  static constexpr const char *systems[] = {"imperial", "metric", "english"};
  const char *p = line;
  while (*p != '\0' && !is_letter(*p)) ++p;
  const char *word = p;
  while (is_letter(*p)) ++p;
  bool system = false;
  for (const char *name : systems)
    system = system || word_is(word, static_cast<std::size_t>(p - word), name);
  if (!system) return false;
  while (is_blank(*p)) ++p;
  word = p;
  while (is_letter(*p)) ++p;
  const auto length = static_cast<std::size_t>(p - word);
  if (length != 0 && !word_is(word, length, "unit") && !word_is(word, length, "units") &&
      !word_is(word, length, "system"))
    return false;
  while (*p != '\0' && !is_letter(*p) && !is_digit(*p)) ++p;
  return *p == '\0';
}

// The words of `line`, letters only, up to `room` of them; their count.
struct Word {
  const char *text;
  std::size_t length;
};

std::size_t words_of(const char *line, Word *words, std::size_t room) {
  std::size_t count = 0;
  for (const char *p = line; *p != '\0' && count < room;) {
    if (!is_letter(*p)) {
      ++p;
      continue;
    }
    const char *const word = p;
    while (is_letter(*p)) ++p;
    words[count++] = {word, static_cast<std::size_t>(p - word)};
  }
  return count;
}

// Whether nothing but blanks and punctuation follows `p`: no letter, no digit.
bool only_punctuation_after(const char *p) {
  for (; *p != '\0'; ++p)
    if (is_letter(*p) || is_digit(*p)) return false;
  return true;
}

// The unit stated in words at the end of a title or comment, in the two
// shapes people and exporters write besides a label:
//  - the unit word, then "unit" or "units", last: "Test point report, INCH
//    units", "mm units.";
//  - what is measured, then "in" and the unit word, last: "All dimensions
//    in mils", "Coordinates are in inches", "Positions in mm".
// Nothing else in the line names a unit, and nothing but punctuation
// follows; a unit mentioned in passing ("sizes in mm where given",
// "0.1 inch pitch header") states nothing.
bool states_unit_in_words(const char *line, LengthUnit *unit) {
  Word words[48];
  const std::size_t count = words_of(line, words, std::size(words));
  if (count < 2 || count == std::size(words)) return false;
  const Word &last = words[count - 1];
  const Word &before = words[count - 2];
  if (!only_punctuation_after(last.text + last.length)) return false;
  LengthUnit said = LengthUnit::millimetre;
  bool stated = false;
  if (word_is(last.text, last.length, "unit") || word_is(last.text, last.length, "units")) {
    stated = !word_is(before.text, before.length, "in") &&
             unit_of_word(before.text, before.length, &said);
  } else if (word_is(before.text, before.length, "in") &&
             unit_of_word(last.text, last.length, &said) && count >= 3) {
    static constexpr const char *measured[] = {
        "dimension", "dimensions", "coordinate",  "coordinates",  "position", "positions",
        "value",     "values",     "measurement", "measurements", "location", "locations"};
    // "dimensions in", "dimensions are in", "all dimensions are given in"
    for (std::size_t i = count - 3, seen = 0; seen < 3; --i, ++seen) {
      for (const char *name : measured)
        stated = stated || word_is(words[i].text, words[i].length, name);
      if (stated || i == 0) break;
    }
  }
  if (!stated) return false;
  // No other unit named before it ("in" aside).
  LengthUnit other;
  for (std::size_t i = 0; i + 2 < count; ++i)
    if (!word_is(words[i].text, words[i].length, "in") &&
        unit_of_word(words[i].text, words[i].length, &other))
      return false;
  *unit = said;
  return true;
}

}  // namespace

bool unit_of_word(const char *word, std::size_t length, LengthUnit *unit) {
  struct Word {
    const char *text;
    LengthUnit unit;
  };
  static constexpr Word words[] = {
      {"mm", LengthUnit::millimetre},
      {"millimeter", LengthUnit::millimetre},
      {"millimeters", LengthUnit::millimetre},
      {"millimetre", LengthUnit::millimetre},
      {"millimetres", LengthUnit::millimetre},
      {"mil", LengthUnit::mil},
      {"mils", LengthUnit::mil},
      {"thou", LengthUnit::mil},
      {"in", LengthUnit::inch},
      {"inch", LengthUnit::inch},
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

NumberTail read_number_tail(const char *text, const char *end, LengthUnit *unit) {
  const char *p = text;
  while (p != end && is_blank(*p)) ++p;
  NumberTail tail = NumberTail::none;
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
    if (!unit_of_word(word, static_cast<std::size_t>(p - word), unit))
      return NumberTail::other_text;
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
    i = end;
    while (start < end && is_blank(name[start])) ++start;
    std::size_t last = end;
    while (last > start && is_blank(name[last - 1])) --last;
    if (start == last) continue;
    LengthUnit unit = LengthUnit::millimetre;
    const bool is_word = unit_of_word(name + start, last - start, &unit);
    if (is_word && found.kind == ColumnUnit::none) {
      found = {ColumnUnit::known, unit, start, last - start};
    } else if (!is_word || unit != found.unit) {
      // A second unit that differs is no more one unit than a word unknown.
      return {ColumnUnit::unknown, LengthUnit::millimetre, start, last - start};
    }
  }
  return found;
}

UnitsLine read_units_line(const char *line, LengthUnit *unit) {
  const char *p = line;
  while (*p != '\0' && !is_letter(*p) && !is_digit(*p)) ++p;  // comment marks, quotes
  // The label, its words joined in lower case ("xandy"), up to the
  // separator: ":", "=" or the word "in".
  char joined[32];
  std::size_t joined_length = 0;
  int words = 0;
  bool has_unit_word = false, first_is_unit = false, colon = false, in = false;
  for (;;) {
    const char *const word = p;
    while (is_letter(*p)) ++p;
    const auto length = static_cast<std::size_t>(p - word);
    if (length == 0) break;
    if (words > 0 && word_is(word, length, "in")) {
      in = true;
      break;
    }
    // "UUNITS" is one exporter's label for the user units.
    const bool unit_word = word_is(word, length, "unit") || word_is(word, length, "units") ||
                           word_is(word, length, "uunits");
    first_is_unit = first_is_unit || (words == 0 && unit_word);
    has_unit_word = has_unit_word || unit_word;
    if (++words > 6) break;
    for (std::size_t i = 0; i < length && joined_length + 1 < sizeof joined; ++i)
      joined[joined_length++] = lower(word[i]);
    const char *gap = p;
    while (is_blank(*gap) || *gap == '-' || *gap == '_' || *gap == ',' || *gap == '/') ++gap;
    if (*gap == ':' || *gap == '=') {
      colon = true;
      p = gap + 1;
      break;
    }
    if (gap == p) break;
    p = gap;
  }
  joined[joined_length] = '\0';
  const bool xy = std::strcmp(joined, "xy") == 0 || std::strcmp(joined, "xandy") == 0;
  const bool units_line =
      words <= 6 &&
      ((has_unit_word && colon) || (first_is_unit && words == 1 && in) || (xy && (colon || in)));
  if (!units_line) {
    if (states_unit_in_words(line, unit)) return UnitsLine::unit;
    LengthUnit named;
    if (first_is_unit && unit_word_in(line, LengthUnit::millimetre, true, &named))
      return UnitsLine::unreadable;
    return is_unit_system(line) ? UnitsLine::unreadable : UnitsLine::none;
  }
  while (is_blank(*p) || *p == '"' || *p == '\'' || *p == ',' || *p == ';') ++p;
  const char *const word = p;
  while (is_letter(*p)) ++p;
  LengthUnit said = LengthUnit::millimetre;
  if (!unit_of_word(word, static_cast<std::size_t>(p - word), &said) ||
      std::strchr(" \t.,;)]\"'", *p) == nullptr)  // the terminating NUL counts as found
    return UnitsLine::unreadable;
  LengthUnit other;
  if (unit_word_in(p, said, false, &other)) return UnitsLine::unreadable;
  *unit = said;
  return UnitsLine::unit;
}

bool read_title_unit(const char *line, LengthUnit *unit) {
  // A unit in parentheses or brackets, with blanks only around it, and no
  // other unit named in the line ("in" aside).
  bool found = false;
  LengthUnit said = LengthUnit::millimetre;
  for (const char *p = line; *p != '\0'; ++p) {
    if (*p != '(' && *p != '[') continue;
    const char close = *p == '(' ? ')' : ']';
    const char *start = p + 1;
    while (is_blank(*start)) ++start;
    const char *end = start;
    while (is_letter(*end)) ++end;
    const char *after = end;
    while (is_blank(*after)) ++after;
    LengthUnit unit_here;
    if (*after != close || end == start ||
        !unit_of_word(start, static_cast<std::size_t>(end - start), &unit_here))
      continue;
    if (found && unit_here != said) return false;
    found = true;
    said = unit_here;
    p = after;
  }
  if (!found) return false;
  Word words[64];
  const std::size_t count = words_of(line, words, std::size(words));
  LengthUnit other;
  for (std::size_t i = 0; i < count; ++i)
    if (!word_is(words[i].text, words[i].length, "in") &&
        unit_of_word(words[i].text, words[i].length, &other) && other != said)
      return false;
  *unit = said;
  return true;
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

const char *unit_in_words(LengthUnit unit) {
  return unit == LengthUnit::inch ? "inches" : unit_name(unit);
}
