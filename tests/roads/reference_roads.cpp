/*
 * Thin wrappers the tests call: one reads a point line by the general road in millimetres to plot
 * units, the other turns the fast road's unsigned byte pointers back into char pointers.
 */
#include "reference_roads.h"

#include "input/fast_road/fast_numbers.h"

PointFault read_point_record(const char *line, char *field, std::int32_t x_column,
                             std::int32_t y_column, std::int32_t third_column,
                             PointRecord *record) {
  const PointReading reading{
      x_column, y_column, third_column, LengthUnit::millimetre, CoordinateUnit::plot_unit, false};
  return read_point_as(line, field, reading, record);
}

bool next_point_general(InputStream *in, char *line, char *field, std::int32_t x_column,
                        std::int32_t y_column, std::int32_t third_column, PointRecord *record,
                        PointFault *fault) {
  read_list_line(in, line);
  // An empty line after read_list_line marks the end of the list; `*record` and `*fault` are then
  // left untouched.
  if (line[0] == '\0') return false;
  *fault = read_point_record(line, field, x_column, y_column, third_column, record);
  return true;
}

const char *scan_fast_number(const char *text, DecimalNumber *number) {
  DecimalNumber plain;
  const unsigned char *const end =
      read_plain_number(reinterpret_cast<const unsigned char *>(text), &plain);
  // Null means no plain number, and `*number` keeps what it held.
  if (end == nullptr) return nullptr;
  *number = {plain.digits, plain.exponent, plain.negative};
  // The offset into the unsigned view counts the same bytes as in `text`, so this is the char form
  // of `end`.
  return text + (end - reinterpret_cast<const unsigned char *>(text));
}
