// The run plan: every decision a run takes from its settings, made once,
// right after the command line is parsed. The rules between options live
// here and nowhere else: what an option needs and what it excludes, the
// file's form, what the list reader is handed, and whether the fast road
// and the workers may read the list's usual lines.
#pragma once

#include <cstdint>

#include "app/run_settings.h"
#include "input/list_reading.h"
#include "output/plot_format.h"
#include "pipeline/parallel_conversion.h"

struct RunPlan {
  PlotFormat form;                 // legacy, current, or a component layer
  CoordinateUnit coordinate_unit;  // of the records: the form's
  // The read plan. Its texts point into the settings it was made from,
  // which must outlive it.
  ListReading reading;
  bool tracing;  // a trace line for every flash
  bool sized;    // a diameter for each point (--sizes)
  // The fast road and the workers read the usual lines, as `usual` says;
  // otherwise the list reader reads every line.
  bool fast_road;
  UsualLines usual;
  // A component layer: of the bottom side, on copper layer `copper_layer`
  // (1 for the top side).
  bool bottom;
  std::int32_t copper_layer;
};

// The first rule between options that `settings` breaks, as the message
// that tells it; null when it breaks none.
const char *plan_conflict(const RunSettings &settings);

// The plan of a run whose settings break no rule.
RunPlan make_run_plan(const RunSettings &settings);

// The form of the file the settings ask for.
PlotFormat form_of(const RunSettings &settings);

// Whether the fast road may read the list's usual lines. An allow-list: it
// may when every setting is as shipped but those the fast road is proven
// to apply (the fields of X and Y, in either order; the unit; the form) or that change no
// usual line (the lines skipped, comment characters, --strict, --quiet,
// the workers, --preview); a traced run also needs X, Y and the traced third value in
// fields 1, 2 and 3. Any other setting, and any option added later until
// it is put here, leaves every line to the list reader, which applies all.
bool fast_road_allowed(const RunSettings &settings);
