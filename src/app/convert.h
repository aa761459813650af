// One conversion, from the command-line argument "FROM TO AP" to the
// finished photoplot file.
#pragma once

#include <cstdio>

#include "app/exit_status.h"
#include "app/run_settings.h"

// Splits `argument` into the point list path, the photoplot path and the
// aperture diameter, and converts. The trace (when the settings ask for it)
// goes to `trace`; a failure is told in one line on `errors`. Returns the
// exit status.
int convert_point_list(const char *argument, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors);

// What conversions work in: some 700 KB of buffers, and the ring of chunks
// a conversion shared among workers takes (up to some 35 MB). A caller
// that converts many times (a test, a fuzz target, a page) may keep one
// and hand it to each conversion in turn: no conversion's result depends
// on the ones before. Null when there is no memory for it.
struct ConversionWorkspace;
ConversionWorkspace *make_conversion_workspace();
void free_conversion_workspace(ConversionWorkspace *work);

// convert_point_list in the workspace `work`.
int convert_point_list_in(ConversionWorkspace *work, const char *argument,
                          const RunSettings &settings, std::FILE *trace, std::FILE *errors);
