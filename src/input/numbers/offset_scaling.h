// A new origin (--offset): every coordinate moved by a fixed amount before
// it is rounded to the file's unit. The sum is taken on the exact decimal
// values, so that an offset never adds a rounding of its own: 0.00005 mm
// moved by 0.00005 mm is exactly 1 plot unit, not 0.0001 mm and a half
// rounded twice.
#pragma once

#include <cstdint>

#include "input/numbers/unit_scaling.h"

// The most an offset may hold: 7 whole digits and 9 decimals, so that the
// exact sum always fits the arithmetic below.
constexpr int max_offset_whole_digits = 7;
constexpr int max_offset_decimals = 9;

// (value in `value_unit`) + (offset in `offset_unit`) in `target` units,
// rounded to the nearest integer with halves upward (toward +infinity), as
// scale_decimal rounds: the rule of every coordinate converted exactly.
// `offset` holds at most max_offset_whole_digits whole digits and
// max_offset_decimals decimals. Writes *units and returns ok only when the
// result fits a signed 32-bit integer.
PlotUnitsResult scale_with_offset(DecimalNumber value, LengthUnit value_unit, DecimalNumber offset,
                                  LengthUnit offset_unit, CoordinateUnit target,
                                  std::int32_t *units);

// The most a scale factor (--scale) may hold: 4 whole digits and 9
// decimals; it is above 0.
constexpr int max_factor_whole_digits = 4;
constexpr int max_factor_decimals = 9;

// ((value in `value_unit`) + (offset in `offset_unit`)) * factor in
// `target` units, computed exactly and rounded once to the nearest integer
// with halves upward (toward +infinity), the rule of every coordinate. The
// value is any decimal; the offset as for scale_with_offset; the factor
// holds at most max_factor_whole_digits whole digits and
// max_factor_decimals decimals. Writes *units and returns ok only when the
// result fits a signed 32-bit integer.
PlotUnitsResult scale_by_factor(DecimalNumber value, LengthUnit value_unit, DecimalNumber offset,
                                LengthUnit offset_unit, DecimalNumber factor, CoordinateUnit target,
                                std::int32_t *units);
