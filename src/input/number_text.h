// The syntax of numbers in point-list fields.
#pragma once

#include "input/exact_conversion.h"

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

// The value of the number at the start of `text`, as a double.
double read_number(const char *text);
