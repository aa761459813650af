// A strict check of JSON text (RFC 8259), for the tests and fuzz targets
// that read the program's --summary=json: one value, then only white
// space. Validates; builds nothing.
#pragma once

#include <cstddef>
#include <string>

namespace json_check {

// Holds the text by reference, so the text must outlive the Reader; `at` is the next unread index
// and `depth` counts the arrays and objects open around it.
struct Reader {
  const std::string &text;
  std::size_t at;
  int depth;
};

inline void skip_space(Reader *r) {
  while (r->at < r->text.size() && (r->text[r->at] == ' ' || r->text[r->at] == '\t' ||
                                    r->text[r->at] == '\n' || r->text[r->at] == '\r'))
    ++r->at;
}

inline bool take(Reader *r, char c) {
  if (r->at < r->text.size() && r->text[r->at] == c) {
    ++r->at;
    return true;
  }
  return false;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Any byte from 0x20 up passes unchecked except the quote and backslash; an escape must be one of
// the listed letters or "u" with four hex digits, and text ending before the closing quote fails.
inline bool string_value(Reader *r) {
  if (!take(r, '"')) return false;
  while (r->at < r->text.size()) {
    const auto c = static_cast<unsigned char>(r->text[r->at++]);
    if (c == '"') return true;
    if (c < 0x20) return false;
    if (c != '\\') continue;
    if (r->at >= r->text.size()) return false;
    const char e = r->text[r->at++];
    if (e == 'u') {
      for (int i = 0; i < 4; ++i, ++r->at)
        if (r->at >= r->text.size() ||
            std::string("0123456789abcdefABCDEF").find(r->text[r->at]) == std::string::npos)
          return false;
    } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
      return false;
    }
  }
  return false;
}

// A leading "0" takes no more digits, so "01" returns true after "0" and leaves "1", which the
// caller then rejects. "-0.5e+3" passes sign, zero, fraction and signed exponent; "1." and "1e"
// fail.
inline bool number_value(Reader *r) {
  take(r, '-');
  if (take(r, '0')) {
  } else if (r->at < r->text.size() && is_digit(r->text[r->at])) {
    while (r->at < r->text.size() && is_digit(r->text[r->at])) ++r->at;
  } else {
    return false;
  }
  if (take(r, '.')) {
    if (r->at >= r->text.size() || !is_digit(r->text[r->at])) return false;
    while (r->at < r->text.size() && is_digit(r->text[r->at])) ++r->at;
  }
  if (take(r, 'e') || take(r, 'E')) {
    if (!take(r, '+')) take(r, '-');
    if (r->at >= r->text.size() || !is_digit(r->text[r->at])) return false;
    while (r->at < r->text.size() && is_digit(r->text[r->at])) ++r->at;
  }
  return true;
}

inline bool value(Reader *r);

inline bool members(Reader *r, bool object) {
  // More than 64 nested levels fail, which bounds the recursion through value().
  if (++r->depth > 64) return false;
  skip_space(r);
  const char close = object ? '}' : ']';
  // An empty "[]" or "{}" closes here; after a comma a closer is not looked for, so "[1,]" fails
  // when value() meets "]".
  if (take(r, close)) return --r->depth, true;
  for (;;) {
    skip_space(r);
    if (object) {
      if (!string_value(r)) return false;
      skip_space(r);
      if (!take(r, ':')) return false;
    }
    if (!value(r)) return false;
    skip_space(r);
    if (take(r, close)) return --r->depth, true;
    if (!take(r, ',')) return false;
  }
}

inline bool value(Reader *r) {
  skip_space(r);
  if (r->at >= r->text.size()) return false;
  const char c = r->text[r->at];
  if (c == '{') return ++r->at, members(r, true);
  if (c == '[') return ++r->at, members(r, false);
  if (c == '"') return string_value(r);
  // Literals match as prefixes only; in "truex" the "x" is left for the caller, which rejects it.
  for (const char *word : {"true", "false", "null"})
    if (r->text.compare(r->at, std::string(word).size(), word) == 0)
      return r->at += std::string(word).size(), true;
  return number_value(r);
}

// Whether `text` is one JSON value and nothing else but white space.
inline bool is_json(const std::string &text) {
  // Only the first value is parsed here; the check after it rejects anything but trailing white
  // space, as in "1 2".
  Reader r{text, 0, 0};
  if (!value(&r)) return false;
  skip_space(&r);
  return r.at == text.size();
}

}  // namespace json_check
