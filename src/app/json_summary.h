// The summary of a run for scripts (--summary=json): one JSON object on
// one line of standard error, with the run's warnings in it, in place of
// the summary line and the warning lines.
//
//   {"list": "board.pos", "points": 5,
//    "passed_over": {"total": 3, "skipped": 0, "preamble": 2, "comments": 1,
//                    "empty": 0, "other_side": 0},
//    "unit": "mm", "unit_source": "none", "unit_line": 0,
//    "extent_mm": {"x_min": 0.5, "x_max": 120, "y_min": -3, "y_max": 80},
//    "columns": {"x": {"name": "PosX", "number": 4}, "y": {...},
//                "size": null, "side": {...}, "header_line": 1},
//    "sides": {"top": 3, "bottom": 2},
//    "apertures": [{"code": "D10", "diameter_mm": 0.5}],
//    "warnings": ["point list \"board.pos\": ..."]}
//
// "unit_source" is "option", "header", "units line", "values" or "none"
// (stated nowhere; then "unit_line" is 0). "extent_mm" is null without a
// point; "columns" and "sides" are null for a plain list, "sides" also
// for a table without a side column. Numbers of millimetres are exact
// decimals. Members are only ever added, never renamed or removed.
#pragma once

#include <cstdio>

#include "app/list_messages.h"
#include "app/run_settings.h"
#include "input/reading/reading_state.h"
#include "output/aperture_table.h"

// The apertures the file defines: AP as the argument gives it, the sized
// ones of a table of diameters (null: none), or the component aperture.
struct SummaryApertures {
  const char *ap;
  const ApertureTable *sized;
  bool component;
};

void report_json_summary(std::FILE *errors, const char *shown_from, const ListProgress &progress,
                         const ListNotes &notes, const RunSettings &settings,
                         const SummaryApertures &apertures);
