// One conversion, from the command-line argument "FROM TO AP" to the
// finished photoplot file.
#pragma once

#include <cstdio>

#include "app/exit_status.h"
#include "app/run_settings.h"
#include "output/output_stream.h"

// Splits `argument` into the point list path, the photoplot path and the
// aperture diameter, and converts. The trace (when the settings ask for it)
// goes to `trace`; a failure is told in one line on `errors`. Returns the
// exit status.
int convert_point_list(const char *argument, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors);

// The same with FROM, TO and AP as three words, each exactly as given.
int convert_point_files(const char *from, const char *to, const char *ap,
                        const RunSettings &settings, std::FILE *trace, std::FILE *errors);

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

// A point list held in memory, and the names the messages give it and the
// photoplot file made from it.
struct ListBytes {
  const unsigned char *bytes;
  std::size_t size;
  const char *name;
  const char *photoplot_name;
};

// The conversion as a function from bytes to bytes: converts `list` with
// the aperture diameter `ap` (as the argument's AP field writes it) and
// hands the photoplot bytes to `photoplot`, in order, as they are made.
// Warnings, a refusal or a failure are told on `errors` as the program
// tells them, less what became of a file. Returns the exit status; after
// a failure, the bytes handed over are no photoplot file. Opens no file,
// catches no signal and keeps nothing from one conversion to the next.
// Tracing (--trace, --stop) is not taken here.
int convert_list_bytes(ConversionWorkspace *work, const ListBytes &list, const char *ap,
                       const RunSettings &settings, ByteSink photoplot, std::FILE *errors);
