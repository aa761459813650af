// What the list reader notes on the list as it reads it, shared by the
// reading of a plain list and of a table: the fault it stopped at, the
// extent of the points, the list's unit and a point's own diameter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/lines/list_bytes.h"
#include "input/numbers/number_text.h"
#include "input/reading/reading_state.h"

// True when the line holds anything but blanks.
bool holds_text(const char *line);

// The fault of `line`, with no column or text yet.
void set_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t line);

// The text the fault shows, cut to fit.
void set_fault_text(ListProgress *progress, const char *text, std::size_t length);

// A fault about field `column` of `line`, shown with the field's text
// (none when it does not fit `field`).
void set_field_fault(ListProgress *progress, ListFaultKind kind, std::uint64_t number,
                     const char *line, std::int32_t column, char *field);

// Counts the point and widens the extent to take it in.
void note_extent(ListProgress *progress, const PointRecord &record);

// The unit the list is in takes `unit`, said on `line` by `source`, which
// `says` tells ("the header says "): the first to say it sets it; a later
// one that differs is a conflict.
bool agree_on_unit(ListProgress *progress, LengthUnit unit, UnitSource source, const char *says,
                   std::uint64_t line);

// The size cell of the point read on `line`: its diameter into
// progress->point_size, or the fault.
bool read_point_size(const char *text, std::size_t length, bool decimal_comma, std::uint64_t line,
                     ListProgress *progress);

// A coordinate with the offset added, exactly; false with the fault set.
bool offset_coordinate(const ScannedNumber &number, LengthUnit unit, const ListReading &reading,
                       bool is_x, std::uint64_t line, ListProgress *progress, std::int32_t *units);
