// The cells of a placement table that a component layer (--components)
// writes for each part: its designator, rotation, value, footprint and
// package, found by the names exporters give the columns; and how a file
// gives its bottom-side parts.
//
// A component layer gives every position as seen from the top and every
// rotation counter-clockwise as seen from the top, a bottom part's zero
// being the top part's zero mirrored left to right. Exporters differ for
// the bottom side: X as seen from the top or negated, and the rotation as
// the layer wants it, or 180 + that angle, or 180 - that angle.
#pragma once

#include <cstdint>

#include "input/cells/table_layout.h"

enum class BottomX { as_is, negated };
enum class BottomRotation { as_is, plus_180, minus_180 };

// Where a header has the columns, from 0; -1 when it has none.
struct ComponentColumns {
  std::int32_t designator, rotation, value, footprint, package;
};

// The columns of a header line split in `header_fields`: designator
// (Ref, Designator, RefDes, Ref. Des., Reference), rotation (Rot, Rotation,
// Rotate, Angle, SYM_ROTATE), value (Val, Value, Comment, COMP_VALUE),
// footprint (Footprint, Pattern) and package (Package, COMP_PACKAGE).
ComponentColumns find_component_columns(const TableRow &header_fields);

// The cells of one part, in the row's storage.
struct ComponentCells {
  FieldText designator, value, footprint, package;  // empty where the table has no column
  bool has_rotation;
  std::int64_t rotation;  // nanodegrees, as the layer gives it
};

// A rotation in billionths of a degree, normalised to (-180, 180]
// degrees.
constexpr std::int64_t nanodegrees_per_degree = 1000000000;

enum class RotationCell { empty, ok, no_decimal };

// Reads a rotation cell: blanks and quotes around a decimal number with an
// optional sign, at most 9 decimals and 9 whole digits (a decimal comma
// with `decimal_comma`); turns the file's bottom-side convention into the
// layer's when `bottom`, and normalises the angle to (-180, 180].
RotationCell read_rotation_cell(const FieldText &cell, bool decimal_comma, bool bottom,
                                BottomRotation convention, std::int64_t *nanodegrees);
