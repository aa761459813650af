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
