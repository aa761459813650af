/*
 * Checks the parsed settings for broken rules between options and turns valid settings into a
 * RunPlan. plan_conflict runs the table and component checks, and their order decides which
 * message a run with several faults shows. make_run_plan derives the file's form, the reading
 * plan, the fast-road permission and the component layer. fast_road_allowed compares the settings
 * against shipped_settings after resetting the fields it may accept.
 */
#include "app/run_plan.h"

namespace {

// Options that only a table has.
const char *table_conflict(const RunSettings &settings) {
  // With --table, every option checked below is allowed.
  if (settings.table) return nullptr;
  if (settings.x_name[0] != '\0')
    return "--columns with names needs --table: only a table's header names its columns";
  if (settings.separator != TableSeparator::guess)
    return "--separator needs --table: only a table's header names its columns";
  if (settings.side != BoardSide::any)
    return "--side needs --table: only a table's header names its columns";
  if (settings.size_name[0] != '\0')
    return "--sizes with a name needs --table: only a table's header names its columns";
  if (settings.side_name[0] != '\0')
    return "--side-column needs --table: only a table's header names its columns";
  return nullptr;
}

// What --components lacks, every requirement in one message, so that one
// run tells all: a table, a side and, for the bottom, its copper layer.
const char *missing_for_components(const RunSettings &settings) {
  const bool table = settings.table, side = settings.side != BoardSide::any;
  // Satisfied either by a copper layer count or by the top side, which needs none.
  const bool layers = settings.copper_layers != 0 || settings.side == BoardSide::top;
  if (table && side && layers) return nullptr;
  // The seven failing combinations of the three flags each get a message naming exactly what is
  // missing.
  if (!table && side && layers)
    return "--components needs --table: the parts' cells are found by the header's names";
  if (table && !side && settings.copper_layers != 0)
    return "--components needs --side top or --side bottom: a component layer is of one side";
  if (table && !side)
    return "--components needs --side top or --side bottom (and --copper-layers N for the "
           "bottom): a component layer is of one side";
  // Here the table and a side are given but layers is false, so the side is the bottom and
  // --copper-layers is missing.
  if (table) return "--components --side bottom needs --copper-layers N: the bottom layer's number";
  // Example: no table, --side bottom, no copper layers gives table false, side true, layers false,
  // so both --table and --copper-layers are named.
  if (side)
    return "--components needs --table and --copper-layers N: the parts' cells are found by the "
           "header's names, and the bottom layer is on copper layer N";
  if (settings.copper_layers != 0)
    return "--components needs --table and --side top or --side bottom: the parts' cells are "
           "found by the header's names, and a component layer is of one side";
  return "--components needs --table and --side top or --side bottom (and --copper-layers N for "
         "the bottom): the parts' cells are found by the header's names, and a component layer "
         "is of one side";
}

// What a component layer needs, and what it excludes.
const char *component_conflict(const RunSettings &settings) {
  if (settings.components) {
    if (const char *missing = missing_for_components(settings)) return missing;
    // Checked only after every missing requirement, so a run lacking them hears of those first.
    if (sizes_given(settings))
      return "--components and --sizes exclude each other: every part is flashed with the "
             "component aperture of 0.3 mm";
  } else if (settings.copper_layers != 0) {
    return "--copper-layers needs --components";
  }
  // Checked whether or not --components is given.
  if (settings.bottom_given && settings.side == BoardSide::any)
    return "--bottom-x and --bottom-rotation need --side: they say how the bottom side's rows "
           "are given";
  return nullptr;
}

ListReading reading_of(const RunSettings &settings, CoordinateUnit unit) {
  const bool by_name = settings.x_name[0] != '\0';
  // A table's columns are read by number only when --columns gave them; otherwise 0 is passed for
  // all three.
  const bool numbers = !settings.table || settings.columns_given;
  return ListReading{
      .x_column = numbers ? settings.x_column : 0,
      .y_column = numbers ? settings.y_column : 0,
      .third_column = numbers ? settings.third_column : 0,
      .skip_lines = settings.skip_lines,
      .comment_characters = settings.comment_characters,
      .numbers_required = settings.numbers_required,
      .unit = settings.unit,
      .unit_given = settings.unit_given,
      .coordinate_unit = unit,
      .table = settings.table,
      .separator = settings.separator,
      .x_name = by_name ? settings.x_name : nullptr,
      .y_name = by_name ? settings.y_name : nullptr,
      .side = settings.side,
      .side_name = settings.side_name[0] != '\0' ? settings.side_name : nullptr,
      .size_column = settings.size_column,
      .size_name = settings.size_name[0] != '\0' ? settings.size_name : nullptr,
      .offset = settings.offset_given,
      .offset_x = settings.offset_x,
      .offset_y = settings.offset_y,
      .scale = settings.scale_given,
      .scale_x = settings.scale_x,
      .scale_y = settings.scale_y,
      .components = settings.components,
      .bottom_x = settings.bottom_x,
      .bottom_rotation = settings.bottom_rotation,
  };
}

}  // namespace

const char *plan_conflict(const RunSettings &settings) {
  // --components names all it lacks, --table among it, before another
  // option tells only that it needs a table.
  const char *const first =
      settings.components ? component_conflict(settings) : table_conflict(settings);
  if (first != nullptr) return first;
  return settings.components ? table_conflict(settings) : component_conflict(settings);
}

PlotFormat form_of(const RunSettings &settings) {
  return settings.components ? PlotFormat::component_layer : settings.format;
}

bool fast_road_allowed(const RunSettings &settings) {
  // X and Y in the same field never take the fast road.
  if (settings.x_column == settings.y_column) return false;
  const bool traced_fields =
      settings.x_column == 1 && settings.y_column == 2 && settings.third_column == 3;
  // A trace_switch of 0 means tracing, as make_run_plan's tracing shows. A traced run is refused
  // unless X, Y and the third value are in fields 1, 2 and 3. An untraced run passes this step
  // whatever its fields.
  if (settings.trace_switch == 0 && !traced_fields) return false;
  // The copy has every setting the fast road accepts reset to its shipped value. Any other
  // difference, such as --table or --offset, makes the comparison false.
  RunSettings rest = settings;
  rest.x_column = shipped_settings.x_column;
  rest.y_column = shipped_settings.y_column;
  rest.third_column = shipped_settings.third_column;
  rest.columns_given = shipped_settings.columns_given;
  rest.trace_switch = shipped_settings.trace_switch;
  rest.stop_switch = shipped_settings.stop_switch;
  rest.skip_lines = shipped_settings.skip_lines;
  for (std::size_t i = 0; i < comment_characters_size; ++i)
    rest.comment_characters[i] = shipped_settings.comment_characters[i];
  rest.numbers_required = shipped_settings.numbers_required;
  rest.unit = shipped_settings.unit;
  rest.unit_given = shipped_settings.unit_given;
  rest.format = shipped_settings.format;
  rest.quiet = shipped_settings.quiet;
  rest.force = shipped_settings.force;
  rest.preview = shipped_settings.preview;  // the picture reads the bytes, whatever made them
  rest.parallel = shipped_settings.parallel;
  return rest == shipped_settings;
}

RunPlan make_run_plan(const RunSettings &settings) {
  const PlotFormat form = form_of(settings);
  // The coordinate unit follows the form, so --components changes the unit as well as the form.
  const CoordinateUnit unit = unit_of_form(form);
  return RunPlan{
      .form = form,
      .coordinate_unit = unit,
      .reading = reading_of(settings, unit),
      .tracing = settings.trace_switch == 0,
      .sized = sizes_given(settings),
      .fast_road = fast_road_allowed(settings),
      .usual = {.lines = {.unit = settings.unit,
                          .target = unit,
                          .with_third = false,
                          .x_column = settings.x_column,
                          .y_column = settings.y_column},
                .format = form,
                .watch_reach = !settings.unit_given && settings.unit == LengthUnit::millimetre},
      .bottom = settings.side == BoardSide::bottom,
      .copper_layer = settings.side == BoardSide::bottom ? settings.copper_layers : 1,
  };
}
