// Settings of a conversion. The shipped values are fixed at build time;
// command-line options override some of them for one run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/cells/component_cells.h"
#include "input/cells/table_layout.h"
#include "input/numbers/unit_scaling.h"
#include "output/plot_format.h"
#include "pipeline/pipeline_tuning.h"

constexpr std::size_t comment_characters_size = 64;

struct RunSettings {
  std::int32_t trace_switch;  // 0 writes a trace of every step on standard output
  std::int32_t stop_switch;   // negative: stop after reading the argument
  std::int32_t x_column;      // field numbers in a point line, from 1
  std::int32_t y_column;
  std::int32_t third_column;    // only traced
  bool columns_given = false;   // --columns with field numbers
  std::int64_t skip_lines = 0;  // the first lines, skipped whatever they hold
  // A line whose first non-blank character is one of these is skipped.
  char comment_characters[comment_characters_size] = {};
  bool numbers_required = false;             // an X or Y field without a number fails
  LengthUnit unit = LengthUnit::millimetre;  // of X and Y in the list
  bool unit_given = false;                   // --units named it
  // The list is a table with a header naming its columns; X and Y are
  // found by name (x_name and y_name, or the names exporters write).
  bool table = false;
  TableSeparator separator = TableSeparator::guess;
  char x_name[column_name_size] = {};
  char y_name[column_name_size] = {};
  BoardSide side = BoardSide::any;        // rows of one side only
  char side_name[column_name_size] = {};  // --side-column: the side column by name
  bool summary = false;                   // a line on what was read, after the run
  bool summary_json = false;              // the summary as one JSON object, the warnings in it
  bool quiet = false;                     // no warnings
  bool force = false;                     // replace TO whatever it holds
  const char *preview = nullptr;          // --preview: the picture's path (UTF-8), or none
  PlotFormat format = PlotFormat::legacy;
  // --sizes: each point's diameter from a field number or a table's column
  // name; 0 and "": one aperture for every point.
  std::int32_t size_column = 0;
  char size_name[column_name_size] = {};
  // --offset: added to every X and Y, in the list's unit, before rounding.
  bool offset_given = false;
  DecimalNumber offset_x = {0, 0, false};
  DecimalNumber offset_y = {0, 0, false};
  // --scale: every coordinate, offset added, times these factors.
  bool scale_given = false;
  DecimalNumber scale_x = {1, 0, false};
  DecimalNumber scale_y = {1, 0, false};
  // --components: a component layer of the side --side names, the bottom
  // one on copper layer --copper-layers; bottom parts as the file gives
  // them (--bottom-x, --bottom-rotation).
  bool components = false;
  std::int32_t copper_layers = 0;
  BottomX bottom_x = BottomX::as_is;
  BottomRotation bottom_rotation = BottomRotation::as_is;
  bool bottom_given = false;  // either of the two bottom options
  ParallelSettings parallel = usual_parallel_settings;

  friend bool operator==(const RunSettings &, const RunSettings &) = default;
};

// True when each point has a diameter of its own (--sizes).
constexpr bool sizes_given(const RunSettings &settings) {
  return settings.size_column != 0 || settings.size_name[0] != '\0';
}

inline constexpr RunSettings shipped_settings{
    .trace_switch = -1,
    .stop_switch = 0,
    .x_column = 1,
    .y_column = 2,
    .third_column = 3,
};
