/*
 * Finds a placement table's component columns by the first of several header names, and reads a
 * rotation cell into nanodegrees. The angle is turned from the file's bottom-side convention when
 * needed and normalised to (-180, 180].
 */
#include "input/cells/component_cells.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first of `names` that the header has.
template <std::size_t n>
std::int32_t first_column(const TableRow &header_fields, const char *const (&names)[n]) {
  // The order of each list sets the priority: a header with both "Val" and "Comment" gives the
  // "Val" column.
  for (const char *name : names) {
    const std::int32_t index = find_named_column(header_fields, name);
    if (index >= 0) return index;
  }
  return -1;
}

constexpr std::int64_t full_turn = 360 * nanodegrees_per_degree;
constexpr std::int64_t half_turn = 180 * nanodegrees_per_degree;

}  // namespace

ComponentColumns find_component_columns(const TableRow &header_fields) {
  static constexpr const char *designator[] = {"Ref", "Designator", "RefDes", "Reference",
                                               "Ref Des"};
  static constexpr const char *rotation[] = {"Rot", "Rotation", "Rotate", "Angle", "SYM_ROTATE"};
  static constexpr const char *value[] = {"Val", "Value", "Comment", "COMP_VALUE"};
  static constexpr const char *footprint[] = {"Footprint", "Pattern"};
  static constexpr const char *package[] = {"Package", "COMP_PACKAGE"};
  return ComponentColumns{
      .designator = first_column(header_fields, designator),
      .rotation = first_column(header_fields, rotation),
      .value = first_column(header_fields, value),
      .footprint = first_column(header_fields, footprint),
      .package = first_column(header_fields, package),
  };
}

RotationCell read_rotation_cell(const FieldText &cell, bool decimal_comma, bool bottom,
                                BottomRotation convention, std::int64_t *nanodegrees) {
  const char *p = cell.text;
  const char *end = cell.text + cell.length;
  while (p != end && (is_blank(*p) || *p == '"')) ++p;
  while (end != p && (is_blank(end[-1]) || end[-1] == '"')) --end;
  // A cell of only blanks and quotes counts as empty, not as a malformed number.
  if (p == end) return RotationCell::empty;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::int64_t whole = 0, fraction = 0;
  int whole_digits = 0, decimals = 0;
  bool point = false, any = false;
  for (; p != end; ++p) {
    // Only the first point or comma is a decimal mark; a second one fails the digit test below.
    if ((*p == '.' || (decimal_comma && *p == ',')) && !point) {
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') return RotationCell::no_decimal;
    any = true;
    if (point) {
      if (++decimals > 9) return RotationCell::no_decimal;
      fraction = fraction * 10 + (*p - '0');
    } else {
      // Leading zeros of the whole part are not counted, so "0000090" passes the 9-digit limit.
      if ((whole_digits != 0 || *p != '0') && ++whole_digits > 9) return RotationCell::no_decimal;
      whole = whole * 10 + (*p - '0');
    }
  }
  // A lone sign or point, such as "+" or ".", holds no digit and is rejected.
  if (!any) return RotationCell::no_decimal;
  for (int i = decimals; i < 9; ++i) fraction *= 10;
  // The whole part is reduced modulo 360 before scaling, so 9 whole digits cannot overflow. For
  // example, "-90.5" gives 90·10^9 + 500000000, negated below.
  std::int64_t angle = (whole % 360) * nanodegrees_per_degree + fraction;
  if (negative) angle = -angle;
  // Bottom-side example: -90.5 under plus_180 becomes -270.5. The remainder keeps that value, and
  // the step below adds 360, giving 89.5.
  if (bottom && convention == BottomRotation::plus_180) angle = angle - half_turn;
  if (bottom && convention == BottomRotation::minus_180) angle = half_turn - angle;
  // Into (-180, 180].
  angle %= full_turn;
  if (angle > half_turn) angle -= full_turn;
  // After the remainder the angle lies strictly inside ±360°. These steps map 180 to itself and
  // -180 to 180.
  if (angle <= -half_turn) angle += full_turn;
  *nanodegrees = angle;
  return RotationCell::ok;
}
