// What a point line of a plain list may hold that is read by the rules,
// but not as it looks: the list reader asks these to warn, or with
// --strict to refuse.
//
//  - A line longer than 1024 characters is cut: whether the cut leaves the
//    fields up to X and Y whole.
//  - A lone CR inside a line is dropped, joining the characters on either
//    side of it: whether it joined them inside or before the X or Y field.
//  - Decimal commas: "10,5;3,25" reads as X 10 and Y 5, since a comma
//    separates fields; a quoted "10,5" reads as 10.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/lines/list_bytes.h"

// Whether the value of field `column` of `line`, what was kept of a longer
// line that lost `cut`, is the one the whole line gives: the field ends
// before the cut, or the cut lost no text, or no number (a digit, a whole
// signed INF or NAN) where the field then reads as no number either, or
// the number in the field ends before the cut (and no exponent is cut
// short), or only digits were lost from its decimals where they no longer
// count (after 19 significant digits, which are all a number keeps, or
// after 30 decimals, far below any unit).
bool cut_spares_field(const char *line, std::int32_t column, const LineCut &cut);

// Whether `joined_at`, the index in `line` where two characters were
// joined, lies inside or before field `last`.
bool joined_in_fields(const char *line, std::int32_t joined_at, std::int32_t last);

enum class DecimalMarks {
  unknown,  // X and Y are whole numbers, or hold nothing that tells
  points,   // a decimal point in X or Y
  commas,   // decimal commas (or grouped digits) that the fields split
};

// What `line` shows of the decimal mark its X and Y are written with
// (fields `x_column` and `y_column`). For commas, `number` (of
// `number_size` bytes) takes the first number that holds one, as written.
// `field` is a scratch buffer of line_buffer_size bytes.
DecimalMarks decimal_marks_of(const char *line, std::int32_t x_column, std::int32_t y_column,
                              char *field, char *number, std::size_t number_size);
