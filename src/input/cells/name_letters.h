// The letters and digits a column's name is compared by, in any script:
// UTF-8 decoded, spaces, punctuation and symbols left out, letters case
// folded where they have a case (Latin, Greek, Cyrillic, full-width
// Latin), so that "Ø [mm]" matches "ø" and "Поз" matches "поз".
#pragma once

#include <cstddef>
#include <cstdint>

// The code point of the UTF-8 character at text[*at] (of `length` bytes),
// `*at` moved past it; a byte that starts no valid character gives
// U+FFFD and moves one byte.
std::uint32_t next_code_point(const char *text, std::size_t length, std::size_t *at);

// Whether a name keeps the character: ASCII letters and digits, and any
// character beyond ASCII that is no space, punctuation or symbol.
bool is_name_character(std::uint32_t point);

// The lower case of a cased letter; any other character as it is.
std::uint32_t fold_case(std::uint32_t point);

// Writes `point` in UTF-8 to `out` (4 bytes of room); returns how many.
std::size_t put_code_point(std::uint32_t point, char *out);
