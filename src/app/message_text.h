// Building a message's text piece by piece, in a buffer of fixed size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/plot_coordinate.h"

// Appends printf-style text to `text`, never past `size`.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void append(char *text, std::size_t size, const char *format, ...);

// The edits (a letter put in, left out or changed) between `a`, of
// `a_length` bytes, and `b`, of `b_length`, counted up to 3: enough to
// tell a slip. Texts over 40 bytes count as 3.
std::size_t edits_between(const char *a, std::size_t a_length, const char *b, std::size_t b_length);

// A length in plot units or nanometres as millimetres, exactly, without
// trailing zeros: 1234567 plot units are 123.4567.
void append_millimetres(char *text, std::size_t size, std::int64_t units, CoordinateUnit unit);
