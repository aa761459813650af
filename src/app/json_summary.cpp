/*
 * Writes the --summary=json object onto the `errors` stream in one pass, member after member in a
 * fixed order, through small helpers for diameters, millimetres, unit sources, header columns and
 * apertures. Counts and extents come from ListProgress, the point count from ListNotes, and the
 * unit, form, table and side choices from RunSettings. Warnings go through a WarningSink set to
 * JSON, so report_list_warnings fills the "warnings" array before the closing brackets end the
 * line.
 */
#include "app/json_summary.h"

#include <cinttypes>
#include <cstring>

#include "app/extent_warnings.h"
#include "app/list_summary.h"
#include "app/message_text.h"
#include "app/run_plan.h"
#include "app/warning_sink.h"
#include "input/numbers/unit_words.h"

namespace {

// A diameter as the argument writes it (".25", "2.", "007") as a JSON
// number: a zero before a leading point, no point at the end, no leading
// zeros.
void write_diameter(std::FILE *out, const char *text) {
  while (text[0] == '0' && text[1] >= '0' && text[1] <= '9') ++text;
  // ".25" gains a leading zero, and "2." loses its final point and becomes "2".
  if (text[0] == '.') std::fputc('0', out);
  std::size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '.') --length;
  std::fwrite(text, 1, length, out);
}

void write_millimetres(std::FILE *out, std::int64_t units, CoordinateUnit unit) {
  char text[48] = "";
  append_millimetres(text, sizeof text, units, unit);
  std::fputs(text, out);
}

const char *source_name(UnitSource source) {
  switch (source) {
    case UnitSource::option:
      return "option";
    case UnitSource::header:
      return "header";
    case UnitSource::units_line:
      return "units line";
    case UnitSource::values:
      return "values";
    // Both none and plain_values fall out of the switch to "none".
    case UnitSource::none:
    case UnitSource::plain_values:
      break;
  }
  return "none";
}

// A column of the header by its index from 0: its name and number from 1.
void write_column(std::FILE *out, const ListProgress &progress, std::int32_t index) {
  // A negative index, or one beyond the header's fields, gives null; otherwise index 3 is written
  // as number 4.
  if (index < 0 || index >= progress.header_fields.count) {
    std::fputs("null", out);
    return;
  }
  char name[column_name_size];
  copy_name(progress.header_fields.fields[index], name);
  std::fputs("{\"name\":", out);
  write_json_string(out, name);
  std::fprintf(out, ",\"number\":%d}", static_cast<int>(index + 1));
}

void write_apertures(std::FILE *out, const SummaryApertures &apertures) {
  std::fputs("\"apertures\":[", out);
  // Without a table of sizes there is one aperture, D10: 0.3 for the component aperture, else AP
  // as the argument wrote it.
  if (apertures.sized == nullptr) {
    std::fputs("{\"code\":\"D10\",\"diameter_mm\":", out);
    write_diameter(out, apertures.component ? "0.3" : apertures.ap);
    std::fputs("}]", out);
    return;
  }
  // In the order of their numbers, which is the order of first use.
  const ApertureTable &table = *apertures.sized;
  // Slots are not in number order, so each slot's number minus 10 gives its index: D12 lands at 2.
  // Empty slots (diameter 0) and numbers outside 10 to count+9 are passed over.
  static std::int64_t by_number[max_sized_apertures];
  for (std::size_t slot = 0; slot < aperture_slots; ++slot) {
    const std::int32_t index = table.slot_number[slot] - 10;
    if (table.slot_diameter[slot] != 0 && index >= 0 && index < table.count)
      by_number[index] = table.slot_diameter[slot];
  }
  for (std::int32_t index = 0; index < table.count; ++index) {
    char diameter[24];
    format_diameter(diameter, by_number[index]);
    std::fprintf(out, "%s{\"code\":\"D%d\",\"diameter_mm\":%s}", index == 0 ? "" : ",",
                 static_cast<int>(index + 10), diameter);
  }
  std::fputs("]", out);
}

}  // namespace

void report_json_summary(std::FILE *errors, const char *shown_from, const ListProgress &progress,
                         const ListNotes &notes, const RunSettings &settings,
                         const SummaryApertures &apertures) {
  std::FILE *const out = errors;
  std::fputs("{\"list\":", out);
  write_json_string(out, shown_from);
  std::fprintf(out, ",\"points\":%" PRIu64, notes.points);
  // The total sums the five counts written after it: 2 preamble lines and 1 comment give a total
  // of 3.
  const std::uint64_t passed = progress.lines_skipped + progress.comment_lines +
                               progress.preamble_lines + progress.empty_lines +
                               progress.other_side_rows;
  std::fprintf(out,
               ",\"passed_over\":{\"total\":%" PRIu64 ",\"skipped\":%" PRIu64
               ",\"preamble\":%" PRIu64 ",\"comments\":%" PRIu64 ",\"empty\":%" PRIu64
               ",\"other_side\":%" PRIu64 "}",
               passed, progress.lines_skipped, progress.preamble_lines, progress.comment_lines,
               progress.empty_lines, progress.other_side_rows);
  const LengthUnit unit = progress.unit_known ? progress.unit : settings.unit;
  // When no unit is stated anywhere, the source is "none" and the line is 0, whatever progress
  // holds.
  const bool stated = !unit_stated_nowhere(progress, settings);
  std::fprintf(out, ",\"unit\":\"%s\",\"unit_source\":\"%s\",\"unit_line\":%" PRIu64,
               unit_name(unit), stated ? source_name(progress.unit_source) : "none",
               stated ? progress.unit_line : 0);
  const CoordinateUnit coordinates = unit_of_form(form_of(settings));
  // Extent values are in the coordinate unit of the run's form. Without a point there is no
  // extent, so null is written.
  if (progress.points != 0) {
    std::fputs(",\"extent_mm\":{\"x_min\":", out);
    write_millimetres(out, progress.min_x, coordinates);
    std::fputs(",\"x_max\":", out);
    write_millimetres(out, progress.max_x, coordinates);
    std::fputs(",\"y_min\":", out);
    write_millimetres(out, progress.min_y, coordinates);
    std::fputs(",\"y_max\":", out);
    write_millimetres(out, progress.max_y, coordinates);
    std::fputs("}", out);
  } else {
    std::fputs(",\"extent_mm\":null", out);
  }
  // Columns need a table whose header was found; sides also need a side column.
  const bool table = settings.table && progress.header_found;
  if (table) {
    std::fputs(",\"columns\":{\"x\":", out);
    write_column(out, progress, progress.header.x_index);
    std::fputs(",\"y\":", out);
    write_column(out, progress, progress.header.y_index);
    std::fputs(",\"size\":", out);
    write_column(out, progress, progress.size_index);
    std::fputs(",\"side\":", out);
    write_column(out, progress, progress.header.side_index);
    std::fprintf(out, ",\"header_line\":%" PRIu64 "}", progress.header_line);
  } else {
    std::fputs(",\"columns\":null", out);
  }
  if (table && progress.header.side_index >= 0) {
    const SideCounts sides = side_counts(progress, notes, settings);
    std::fprintf(out, ",\"sides\":{\"top\":%" PRIu64 ",\"bottom\":%" PRIu64 "}", sides.top,
                 sides.bottom);
  } else {
    std::fputs(",\"sides\":null", out);
  }
  std::fputc(',', out);
  write_apertures(out, apertures);
  std::fputs(",\"warnings\":[", out);
  // With settings.quiet, no warning is written and the array stays empty.
  WarningSink sink{.errors = out, .json = true, .count = 0};
  report_list_warnings(&sink, shown_from, progress, notes, settings);
  // The line is flushed at once, so it goes out whole.
  std::fputs("]}\n", out);
  std::fflush(out);
}
