// The syntax of numbers in point-list fields.
#pragma once

#include "input/numbers/exact_conversion.h"

enum class NumberKind { finite, infinity, not_a_number };

struct ScannedNumber {
  NumberKind kind;
  DecimalNumber decimal;  // meaningful for finite numbers
  bool negative;          // sign of every kind, as written
};

// Scans the longest number at the start of `text` (NUL-terminated): white
// space (0x09-0x0D, 0x20), an optional sign, then either "INF"/"NAN"
// (upper case, only directly after an explicit sign) or digits with at most
// one "." and an optional exponent. Text that holds no number scans as
// zero (a lone "-" as negative zero). Never fails.
ScannedNumber scan_number(const char *text);

// The same, and sets `*end` just past the characters that make up the
// number (past any white space and sign when there is no number), so that
// a reader taking fields in place can go on from there.
ScannedNumber scan_number_at(const char *text, const char **end);

// Whether a number stands at the start of `text`: after white space and
// an optional sign, a digit, a decimal point and a digit, or (after an
// explicit sign) INF or NAN. Text after the number does not matter.
bool starts_with_number(const char *text);

// The value of the number at the start of `text`, as a double.
double read_number(const char *text);

// The value of a scanned number, as a double.
double number_value(const ScannedNumber &number);
