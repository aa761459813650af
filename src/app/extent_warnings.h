// Warnings on where the points lie: an extent no board in the list's unit
// has, the likely unit named.
#pragma once

#include "app/run_settings.h"
#include "app/warning_sink.h"
#include "input/reading/reading_state.h"

// Whether the list's unit is the default, stated nowhere: neither by
// --units nor by the file (a units line, a title, the header, a unit after
// the values).
bool unit_stated_nowhere(const ListProgress &progress, const RunSettings &settings);

// A list whose unit is stated nowhere: a plain list in millimetres with a
// point 1000 mm or more from the origin, or a table of three or more points
// that span under 2 mm or over 1 m, draws one warning that names the unit
// it is likely in and the option that reads it so.
void report_unlikely_extent(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                            const RunSettings &settings);
