#include "app/extent_warnings.h"

#include <cinttypes>

#include "app/message_text.h"
#include "app/run_plan.h"

namespace {

// A plain list in millimetres, its unit stated nowhere, with a point 1000 mm
// or more from the origin on either axis: no board reaches so far, and a
// list in mil read as millimetres does. The reach is the fast road's and
// the general road's together, exact either way, so that the warning does
// not depend on the road that read a line (the fast road finds a point so
// far for a few instructions a point, where a whole extent costs more).
void report_far_points(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                       const RunSettings &settings) {
  if (!unit_stated_nowhere(progress, settings) || settings.unit != LengthUnit::millimetre ||
      progress.points + progress.fast_road_points < 3)
    return;
  const CoordinateUnit unit = unit_of_form(form_of(settings));
  const std::uint32_t metre = unit == CoordinateUnit::nanometre ? 1000000000u : 10000000u;
  PointReach reach = progress.fast_road_reach;
  if (progress.points != 0) {
    const auto far = [metre](std::int32_t least, std::int32_t most) {
      const std::uint32_t a = magnitude_of(least), b = magnitude_of(most);
      const std::uint32_t m = a > b ? a : b;
      return m >= metre ? m : 0u;
    };
    join_reach(&reach, PointReach{far(progress.min_x, progress.max_x),
                                  far(progress.min_y, progress.max_y)});
  }
  if (reach.x == 0 && reach.y == 0) return;
  char x[48] = "", y[48] = "";
  if (reach.x != 0) append_millimetres(x, sizeof x, reach.x, unit);
  if (reach.y != 0) append_millimetres(y, sizeof y, reach.y, unit);
  warn(sink,
       "warning: point list \"%s\": no unit is stated in the file, and read in mm its points "
       "reach %s%s%s%s%s mm from the origin, farther than a board; a list in mil? --units mil",
       shown_from, reach.x != 0 ? "X " : "", x, reach.x != 0 && reach.y != 0 ? " mm and " : "",
       reach.y != 0 ? "Y " : "", y);
}

}  // namespace

// A table whose unit is stated nowhere, and whose points (three or more)
// span what no board in millimetres does: under 2 mm, the size of a board
// in inches read as millimetres, or over 1 m, the size of one in mil.
void report_unlikely_extent(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                            const RunSettings &settings) {
  if (!settings.table) {
    report_far_points(sink, shown_from, progress, settings);
    return;
  }
  if (!unit_stated_nowhere(progress, settings) || progress.points < 3) return;
  const CoordinateUnit unit = unit_of_form(form_of(settings));
  const std::int64_t per_mm = unit == CoordinateUnit::nanometre ? 1000000 : 10000;
  const std::int64_t span_x = std::int64_t{progress.max_x} - progress.min_x;
  const std::int64_t span_y = std::int64_t{progress.max_y} - progress.min_y;
  const std::int64_t span = span_x > span_y ? span_x : span_y;
  const bool small = span < 2 * per_mm;
  if (!small && span <= 1000 * per_mm) return;
  char x[48] = "", y[48] = "";
  append_millimetres(x, sizeof x, span_x, unit);
  append_millimetres(y, sizeof y, span_y, unit);
  warn(sink,
       "warning: point list \"%s\": no unit is stated in the file, and read in mm its %" PRIu64
       " points span %s by %s mm, %s; a table in %s? --units %s",
       shown_from, progress.points, x, y, small ? "smaller than a board" : "larger than a board",
       small ? "inches" : "mil", small ? "in" : "mil");
}

bool unit_stated_nowhere(const ListProgress &progress, const RunSettings &settings) {
  return !settings.unit_given && (progress.unit_source == UnitSource::none ||
                                  progress.unit_source == UnitSource::plain_values);
}
