#include "input/list/general_road.h"

#include <cstring>

#include "fields/characters.h"
#include "fields/fields.h"
#include "input/numbers/number_text.h"

namespace {

PlotUnitsResult coordinate_units(const ScannedNumber &number, std::int32_t *units) {
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  // A written number too large even for a double (1e400) is a coordinate
  // out of range, not something that is no number.
  const PlotUnitsResult result = decimal_to_plot_units(number.decimal, units);
  return result == PlotUnitsResult::not_finite ? PlotUnitsResult::out_of_range : result;
}

// Where an unquoted field that holds `inside` ends in the line.
const char *field_end(const char *inside) {
  while (*inside != '\0' && !is_white_space(*inside) && !is_separator(*inside)) ++inside;
  return inside;
}

}  // namespace

PlotUnitsResult scale_coordinate(const ScannedNumber &number, LengthUnit unit,
                                 CoordinateUnit coordinate_unit, std::int32_t *units) {
  if (unit == LengthUnit::millimetre && coordinate_unit == CoordinateUnit::plot_unit)
    return coordinate_units(number, units);
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  return scale_decimal(number.decimal, unit, coordinate_unit, units);
}

bool in_range_as_mil(const ScannedNumber &number, LengthUnit unit, CoordinateUnit coordinate_unit) {
  std::int32_t units;
  return unit == LengthUnit::millimetre &&
         scale_coordinate(number, LengthUnit::mil, coordinate_unit, &units) == PlotUnitsResult::ok;
}

PointFault read_point_as(const char *line, char *field, const PointReading &reading,
                         PointRecord *record, CoordinateNotes *notes) {
  // One walk over the line. A field is read where it stands: a number never
  // holds white space, separators or quotes, so the number at the start of
  // the field in the line is the number at the start of its copy. Only a
  // field with quotes in it, whose text is not what stands in the line, is
  // copied. Fields the line does not have are empty and read as 0.
  std::int32_t x_units = 0, y_units = 0;
  record->third = 0.0;
  const std::int32_t x_column = reading.x_column, y_column = reading.y_column,
                     third_column = reading.third_column;
  PlotUnitsResult x = PlotUnitsResult::ok, y = PlotUnitsResult::ok;
  bool x_number = false, y_number = false;
  if (notes != nullptr) {
    notes->x_tail = notes->y_tail = NumberTail::none;
    notes->x_unit = notes->y_unit = reading.unit;
    notes->x_read = notes->y_read = ScannedNumber{NumberKind::finite, {0, 0, false}, false};
  }
  std::int32_t last = x_column > y_column ? x_column : y_column;
  if (third_column > last) last = third_column;
  const char *p = FirstLineField(line);
  for (std::int32_t n = 1; n <= last && *p != '\0'; ++n) {
    bool quoted = false;
    if (n != x_column && n != y_column && n != third_column) {
      p = NextLineField(p, &quoted);
      continue;
    }
    const char *text = p;
    const char *number_end = p;
    ScannedNumber number = scan_number_at(p, &number_end);
    p = NextLineField(number_end, &quoted);
    const char *text_end = nullptr;
    if (quoted) {
      CopyLineField(line, n, field, line_buffer_size);
      text = field;
      number = scan_number_at(field, &number_end);
      if (notes != nullptr) text_end = field + std::strlen(field);
    } else if (notes != nullptr) {
      text_end = field_end(number_end);
    }
    // Only a zero may have been scanned from text without a number; most
    // numbers end their field, with nothing after them to read as a unit.
    const bool is_number = (!reading.numbers_required && notes == nullptr) ||
                           number.kind != NumberKind::finite || number.decimal.digits != 0 ||
                           starts_with_number(text);
    if (n == x_column) {
      x_number = is_number;
      x = scale_coordinate(number, reading.unit, reading.coordinate_unit, &x_units);
      if (notes != nullptr) notes->x_read = number;
      if (notes != nullptr && is_number && number_end != text_end)
        notes->x_tail = read_number_tail(number_end, text_end, &notes->x_unit);
    }
    if (n == y_column) {
      y_number = is_number;
      y = scale_coordinate(number, reading.unit, reading.coordinate_unit, &y_units);
      if (notes != nullptr) notes->y_read = number;
      if (notes != nullptr && is_number && number_end != text_end)
        notes->y_tail = read_number_tail(number_end, text_end, &notes->y_unit);
    }
    if (n == third_column) record->third = number_value(number);
  }
  record->x = coordinate_of_units(x_units);
  record->y = coordinate_of_units(y_units);
  if (notes != nullptr) {
    notes->x_number = x_number;
    notes->y_number = y_number;
  }
  if (reading.numbers_required) {
    if (!x_number) return PointFault::x_no_number;
    if (!y_number) return PointFault::y_no_number;
  }
  if (x != PlotUnitsResult::ok)
    return x == PlotUnitsResult::out_of_range ? PointFault::x_out_of_range
                                              : PointFault::x_not_finite;
  if (y != PlotUnitsResult::ok)
    return y == PlotUnitsResult::out_of_range ? PointFault::y_out_of_range
                                              : PointFault::y_not_finite;
  return PointFault::none;
}
