// The general road: any line of the point list, read by the full rules.
// The line is copied out of the input by read_list_line and split by the
// field library; each number is scanned by the full number syntax and
// converted by the exact arithmetic. The fast road hands every line it
// does not take to this one.
#pragma once

#include <cstdint>

#include "input/lines/list_bytes.h"
#include "input/numbers/number_text.h"
#include "input/numbers/unit_scaling.h"
#include "input/numbers/unit_words.h"
#include "input/reading/point_record.h"

// How the fields of a point line are read when options ask: the field
// numbers (from 1), the unit of X and Y, the unit of the record's
// coordinates, and whether an X or Y field without a number at its start
// is a fault rather than 0.
struct PointReading {
  std::int32_t x_column;
  std::int32_t y_column;
  std::int32_t third_column;
  LengthUnit unit;
  CoordinateUnit coordinate_unit;
  bool numbers_required;
};

// What stood in the X and Y fields besides their values: whether a number
// stands at the field's start, and what follows it in the field.
struct CoordinateNotes {
  bool x_number;
  bool y_number;
  NumberTail x_tail;
  NumberTail y_tail;
  LengthUnit x_unit;  // for a unit tail
  LengthUnit y_unit;
  // X and Y as scanned (0 for a field the line does not have), for an
  // offset or a scale to work on without reading the fields again.
  ScannedNumber x_read;
  ScannedNumber y_read;
};

// Builds the record of one line, read as `reading` says. `field` is a
// scratch buffer of line_buffer_size bytes. A field without a number
// reads as 0 unless numbers are required. Returns the first fault: a
// missing number, or a coordinate that does not give a record's unit in
// the signed 32-bit range. The general road leaves the digit texts
// unknown. With `notes`, says what stood in the fields besides the
// numbers.
PointFault read_point_as(const char *line, char *field, const PointReading &reading,
                         PointRecord *record, CoordinateNotes *notes = nullptr);

// A coordinate in `unit` as a record holds it in `coordinate_unit`:
// millimetres to plot units by the rule of the default file, anything
// else by exact decimal scaling.
PlotUnitsResult scale_coordinate(const ScannedNumber &number, LengthUnit unit,
                                 CoordinateUnit coordinate_unit, std::int32_t *units);

// Whether `number`, out of range read in `unit`, is millimetres that would
// be in range read in mil: the likely cause, which a refusal names.
bool in_range_as_mil(const ScannedNumber &number, LengthUnit unit, CoordinateUnit coordinate_unit);
