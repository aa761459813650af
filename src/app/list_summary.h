// The summary of a run (--summary): one line of what was read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/list_messages.h"
#include "app/run_settings.h"
#include "input/reading/reading_state.h"

// One line: points written, lines passed over and why, the unit (and
// whether anything stated it), the extent of X and Y in millimetres, and
// a table's columns.
void report_list_summary(std::FILE *errors, const char *shown_from, const ListProgress &progress,
                         const ListNotes &notes, const RunSettings &settings);

// The parts of each side a table's side column names: every row's when
// all were read; the side asked for and the rows of the other, with
// --side.
struct SideCounts {
  std::uint64_t top, bottom;
};

SideCounts side_counts(const ListProgress &progress, const ListNotes &notes,
                       const RunSettings &settings);
