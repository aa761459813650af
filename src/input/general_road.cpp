#include "input/general_road.h"

#include "fields/fields.h"
#include "input/number_text.h"

namespace {

PlotUnitsResult coordinate_units(const ScannedNumber &number, std::int32_t *units) {
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  // A written number too large even for a double (1e400) is a coordinate
  // out of range, not something that is no number.
  const PlotUnitsResult result = decimal_to_plot_units(number.decimal, units);
  return result == PlotUnitsResult::not_finite ? PlotUnitsResult::out_of_range : result;
}

// A coordinate in the units `reading` gives: millimetres to plot units by
// the rule of the default file, anything else by exact decimal scaling.
PlotUnitsResult coordinate_as(const ScannedNumber &number, const PointReading &reading,
                              std::int32_t *units) {
  if (reading.unit == LengthUnit::millimetre && reading.coordinate_unit == CoordinateUnit::plot_unit)
    return coordinate_units(number, units);
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  return scale_decimal(number.decimal, reading.unit, reading.coordinate_unit, units);
}

}  // namespace

PointFault read_point_record(const char *line, char *field, std::int32_t x_column,
                             std::int32_t y_column, std::int32_t third_column,
                             PointRecord *record) {
  const PointReading reading{x_column,        y_column, third_column, LengthUnit::millimetre,
                             CoordinateUnit::plot_unit, false};
  return read_point_as(line, field, reading, record);
}

PointFault read_point_as(const char *line, char *field, const PointReading &reading,
                         PointRecord *record) {
  // One walk over the line. A field is read where it stands: a number never
  // holds white space, separators or quotes, so the number at the start of
  // the field in the line is the number at the start of its copy. Only a
  // field with quotes in it, whose text is not what stands in the line, is
  // copied. Fields the line does not have are empty and read as 0.
  record->x = {0, no_digit_text};
  record->y = {0, no_digit_text};
  record->third = 0.0;
  const std::int32_t x_column = reading.x_column, y_column = reading.y_column,
                     third_column = reading.third_column;
  PlotUnitsResult x = PlotUnitsResult::ok, y = PlotUnitsResult::ok;
  bool x_number = false, y_number = false;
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
    if (quoted) {
      CopyLineField(line, n, field, line_buffer_size);
      text = field;
      number = scan_number(field);
    }
    if (n == x_column) {
      x_number = !reading.numbers_required || starts_with_number(text);
      x = coordinate_as(number, reading, &record->x.units);
    }
    if (n == y_column) {
      y_number = !reading.numbers_required || starts_with_number(text);
      y = coordinate_as(number, reading, &record->y.units);
    }
    if (n == third_column) record->third = number_value(number);
  }
  if (reading.numbers_required) {
    if (!x_number) return PointFault::x_no_number;
    if (!y_number) return PointFault::y_no_number;
  }
  if (x != PlotUnitsResult::ok)
    return x == PlotUnitsResult::out_of_range ? PointFault::x_out_of_range : PointFault::x_not_finite;
  if (y != PlotUnitsResult::ok)
    return y == PlotUnitsResult::out_of_range ? PointFault::y_out_of_range : PointFault::y_not_finite;
  return PointFault::none;
}

bool next_point_general(InputStream *in, char *line, char *field, std::int32_t x_column,
                        std::int32_t y_column, std::int32_t third_column, PointRecord *record,
                        PointFault *fault) {
  read_list_line(in, line);
  if (line[0] == '\0') return false;
  *fault = read_point_record(line, field, x_column, y_column, third_column, record);
  return true;
}
