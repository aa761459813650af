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

// A length in plot units or nanometres as millimetres, exactly, without
// trailing zeros: 1234567 plot units are 123.4567.
void append_millimetres(char *text, std::size_t size, std::int64_t units, CoordinateUnit unit);
