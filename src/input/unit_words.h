// Units as placement files and spreadsheets write them: after a value
// ("12.7mm", "-1968.504mil", "0.5\""), in a column's name ("Center-X(mm)",
// "X (mil)") and in a line of the preamble or the comments ("Units used:
// mm", "## Unit = mm, Angle = deg.", "# X,Y in mils.").
#pragma once

#include <cstddef>

#include "input/unit_scaling.h"

// What follows a number in its field.
enum class NumberTail {
  none,       // nothing but blanks (and closing quotes)
  unit,       // a unit word and then nothing but blanks and closing quotes
  other_text, // anything else
};

// Reads [text, end): blanks, then at most a unit word ("mm", "mil",
// "mils", "in", "inch", "inches", "\"" or their upper-case forms), then
// blanks and closing quotes.
NumberTail read_number_tail(const char *text, const char *end, LengthUnit *unit);

// The unit a column's name states in parentheses or brackets ("(mm)",
// "[mil]"); false when it states none.
bool unit_of_column_name(const char *name, std::size_t length, LengthUnit *unit);

// The unit a line of the preamble or a comment gives: a unit word after
// the word "unit" or "units", or right after the word "in". False when the
// line gives none.
bool unit_of_units_line(const char *line, LengthUnit *unit);

// "mm", "in" or "mil".
const char *unit_name(LengthUnit unit);
