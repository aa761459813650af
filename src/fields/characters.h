// The characters that shape the fields of a text and the numbers in them.
#pragma once

// White space: the space and the bytes 0x09-0x0D (tab, line feed,
// vertical tab, form feed, carriage return). A run of it separates fields
// and may stand before a number.
constexpr bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The white space a point list's lines hold between their fields.
constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// One of them, with any white space around it, also separates fields.
constexpr bool is_separator(char c) { return c == ',' || c == ';'; }
