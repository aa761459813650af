// The messages of a conversion that fails, one line each on `errors`.
// `from` and `to` are the two files' names as show_name shows them. A
// message told once the photoplot file is open ends with what became of
// that file. Each returns exit_conversion_failed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/photoplot_file.h"
#include "app/run_settings.h"
#include "input/lines/list_text.h"
#include "input/list_reading.h"

// One FIFO named twice (`fifo`), or one file.
int report_same_files(const char *from, const char *to, bool fifo, std::FILE *errors);

int report_list_open_failure(const char *from, int reason, std::FILE *errors);

int report_photoplot_open_failure(const char *to, const PhotoplotFile &photoplot, int reason,
                                  std::FILE *errors);

// A file that is plainly no list of points.
int report_list_refused(const char *from, ListRefusal refusal, const PhotoplotFile &photoplot,
                        std::FILE *errors);

// A read of the list that failed before line `line`.
int report_list_read_failure(const char *from, std::uint64_t line, int reason,
                             const PhotoplotFile &photoplot, std::FILE *errors);

// A list written to while it was read: the line it failed at, if any, may
// be half written, so none is named.
int report_list_changed(const char *from, const PhotoplotFile &photoplot, std::FILE *errors);

// A list the reader stopped at (progress.fault), with the line it stopped
// at unless the fault is about the whole list.
int report_faulty_list(const char *from, const ListProgress &progress, const RunSettings &settings,
                       const PhotoplotFile &photoplot, std::FILE *errors);

int report_photoplot_write_failure(const char *to, int reason, const PhotoplotFile &photoplot,
                                   std::FILE *errors);

// A run that a signal asked to stop (common/run_stop.h): the signal named.
int report_run_stopped(const char *to, int signal_number, const PhotoplotFile &photoplot,
                       std::FILE *errors);

// --preview names the photoplot file or the list.
int report_picture_names_a_file(const char *picture, const PhotoplotFile &photoplot,
                                std::FILE *errors);

// The picture (--preview) cannot be made, with what became of the
// photoplot file.
int report_picture_open_failure(const char *picture, const PhotoplotFile &file, int reason,
                                const PhotoplotFile &photoplot, std::FILE *errors);

// The picture could not be written or put in place; `photoplot_placed`:
// the photoplot file was already in place.
int report_picture_write_failure(const char *picture, int reason, const PhotoplotFile &photoplot,
                                 bool photoplot_placed, std::FILE *errors);
