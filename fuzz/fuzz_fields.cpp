// Fuzzes the field library. Input: one byte for the field number (signed),
// one for the buffer size, then the text. Checks that a field never writes
// past the size it is given, that a cut copy is a prefix of the full one,
// that the point-line and argument operations agree, and that the fields
// are those of a straightforward model of the documented splitting rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fields/fields.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_separator(char c) { return c == ',' || c == ';'; }

// White space runs or one comma or semicolon (with white space around it)
// separate fields; quotes group; a trailing separator closes an empty field.
std::vector<std::string> model_fields(const std::string &text) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const std::size_t end = text.size();
  auto skip_blanks = [&] {
    while (i < end && is_blank(text[i])) ++i;
  };
  skip_blanks();
  if (i == end) return fields;
  for (;;) {
    std::string field;
    char quote = 0;
    for (; i < end; ++i) {
      const char c = text[i];
      if (quote != 0) {
        if (c == quote)
          quote = 0;
        else
          field += c;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (is_blank(c) || is_separator(c)) {
        break;
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    skip_blanks();
    bool after_separator = false;
    if (i < end && is_separator(text[i])) {
      ++i;
      skip_blanks();
      after_separator = true;
    }
    if (i == end) {
      if (after_separator) fields.emplace_back();
      return fields;
    }
  }
}

constexpr std::size_t guard_size = 32;
constexpr unsigned char guard_byte = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t n = static_cast<std::int8_t>(data[0]);
  // Mostly small buffers, where cutting happens; sometimes the field buffer.
  const std::size_t buffer_size = data[1] >= 0xF0 ? 1025 : data[1] % 40;
  // The operations take terminated strings: the text ends at its first NUL.
  const std::string text(reinterpret_cast<const char *>(data) + 2,
                         strnlen(reinterpret_cast<const char *>(data) + 2, size - 2));

  std::vector<unsigned char> buffer(buffer_size + guard_size, guard_byte);
  char *const out = reinterpret_cast<char *>(buffer.data());
  const std::size_t length = CopyField(text.c_str(), n, out, buffer_size);
  for (std::size_t i = buffer_size; i < buffer.size(); ++i) require(buffer[i] == guard_byte);

  std::vector<char> full(text.size() + 1, '#');
  const std::size_t full_length = CopyLineField(text.c_str(), n, full.data(), full.size());
  require(full_length == length);
  require(std::strlen(full.data()) == full_length);
  if (buffer_size > 0) {
    const std::size_t kept = length < buffer_size ? length : buffer_size - 1;
    require(std::strlen(out) == kept);
    require(std::memcmp(out, full.data(), kept) == 0);
  }

  const std::vector<std::string> fields = model_fields(text);
  require(CountFields(text.c_str()) == static_cast<std::int32_t>(fields.size()));
  if (n >= 1 && static_cast<std::size_t>(n) <= fields.size())
    require(fields[static_cast<std::size_t>(n) - 1] == full.data());
  else
    require(full_length == 0);
  return 0;
}
