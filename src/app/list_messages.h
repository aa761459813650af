// What the program says about the point list it read: why reading
// stopped, what it guessed or passed over (warnings), and on request a
// summary of what was read. One line each on standard error.
#pragma once

#include <cstdio>

#include "app/run_settings.h"
#include "app/warning_sink.h"
#include "input/list_reading.h"

// The reason reading stopped, as the message's end after "point list
// "NAME", line N: ".
void describe_list_fault(const ListFault &fault, const ListProgress &progress,
                         const RunSettings &settings, char *text, std::size_t size);

// What the reader noticed in a run that succeeded.
struct ListNotes {
  std::uint64_t points;  // every point written, by every road
  TextAfterEnd after_end;
};

// The warnings: lines after the end of the list, lines flashed at 0 for
// want of a number, units after values that differ from the list's, no
// point at all, rows of the other side only.
void report_list_warnings(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                          const ListNotes &notes, const RunSettings &settings);
