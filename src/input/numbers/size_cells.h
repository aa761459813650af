// A diameter for each point (--sizes): the cell of the size column read as
// an aperture diameter, exactly, in nanometres. The format writes a
// diameter in millimetres, and this program writes at most 6 decimals of
// them, so a diameter is a whole number of nanometres or it is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/numbers/unit_scaling.h"

// The largest diameter taken: 2147.483647 mm, as far as a coordinate of
// the current form reaches.
constexpr std::int64_t max_size_nanometres = 2147483647;

enum class SizeCell {
  empty,         // nothing but blanks and quotes: the aperture of the argument
  ok,            // *nanometres set
  no_decimal,    // not a plain decimal number (and a unit after it)
  not_positive,  // zero, or a minus in front
  too_precise,   // more than 6 decimals of a millimetre
  too_large,     // beyond max_size_nanometres
};

// Reads [text, text + length): blanks and quotes around it; an optional
// sign; digits with at most one decimal point (or a decimal comma, with
// `decimal_comma`) and at least one digit; then at most a unit ("mm",
// "mil", "in", "\"", ...), which the value is in instead of `unit`. No
// exponent: a diameter is written plainly.
SizeCell read_size_cell(const char *text, std::size_t length, LengthUnit unit, bool decimal_comma,
                        std::int64_t *nanometres);
