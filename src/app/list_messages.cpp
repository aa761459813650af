/*
 * Turns what the list reader recorded into English sentences. describe_list_fault writes into a
 * caller's buffer the one description of the fault a list was stopped at. report_list_warnings
 * sends the run's warnings through a WarningSink, one warn call each, in a fixed order. Both read
 * counts, first lines and found text from ListProgress and ListNotes, and read the unit, side and
 * table choices from RunSettings. The small helpers that build a clause return their buffer, so it
 * can be passed directly as a %s argument.
 */
#include "app/list_messages.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/extent_warnings.h"
#include "app/message_text.h"
#include "app/messages.h"
#include "app/run_plan.h"
#include "app/warning_sink.h"
#include "app/way_on_messages.h"
#include "input/numbers/unit_words.h"
#include "output/aperture_table.h"

namespace {

// How a column is named in a message: by the header's name in a table,
// else "the X field".
void name_column(char *text, std::size_t size, const ListFault &fault, const char *axis) {
  // A table fault carries the header's name for the column, giving column "PosX". A plain list
  // leaves that name empty and gets "the X field", or "the size field" for sizes.
  if (fault.column[0] != '\0') {
    ShownName shown;
    append(text, size, "column \"%s\"", show_name(fault.column, &shown));
  } else {
    append(text, size, "the %s field", axis);
  }
}

void append_found(char *text, std::size_t size, const ListFault &fault) {
  ShownName shown;
  // A trailing "..." marks found text the reader kept only the start of.
  append(text, size, ": \"%s%s\"", show_name(fault.text, &shown), fault.text_cut ? "..." : "");
}

// What to try when a list reads as nothing or as zeros.
const char *table_hint(bool header_seen, std::uint64_t header_line, char *text, std::size_t size) {
  // The buffer is emptied first, so without a header the hint is "" and the warning ends with no
  // advice.
  text[0] = '\0';
  if (header_seen)
    std::snprintf(text, size, "; line %" PRIu64 " looks like a table's header: try --table",
                  header_line);
  return text;
}

const char *fields_word(std::int32_t count) { return count == 1 ? "field" : "fields"; }

// A cell of an aligned row, taken by place, that cannot be told for sure.
void describe_placed_cell(const ListFault &fault, const ListProgress &progress, char *text,
                          std::size_t size) {
  ShownName column, found, other;
  show_name(fault.column, &column);
  show_name(fault.text, &found);
  show_name(fault.other, &other);
  const char *cut = fault.text_cut ? "..." : "";
  const char *hint = "";
  switch (fault.kind) {
    case ListFaultKind::cell_missing:
      append(text, size, "no value under column \"%s\"", column.text);
      // A missing cell may leave a value standing under no column; that value is named only when
      // the reader kept one.
      if (fault.text[0] != '\0')
        append(text, size, ", and \"%s%s\" stands under no column", found.text, cut);
      hint = "; an empty cell, or a row not aligned under its header?";
      break;
    case ListFaultKind::cells_doubled:
      append(text, size, "two values under column \"%s\", \"%s%s\" and \"%s\"", column.text,
             found.text, cut, other.text);
      hint = "; a value with a blank inside that is not quoted?";
      break;
    case ListFaultKind::cell_straddles:
      append(text, size, "the value \"%s%s\" stands under both column \"%s\" and column \"%s\"",
             found.text, cut, column.text, other.text);
      hint = "; a row not aligned under its header?";
      break;
    case ListFaultKind::cell_unaligned:
      append(text, size,
             "the value \"%s%s\" stands under column \"%s\" but lines up with neither end of "
             "its name",
             found.text, cut, column.text);
      hint = "; a row not aligned under its header?";
      break;
    default:
      append(text, size,
             "the row has %d %s, but the header (line %" PRIu64
             ") has %d, and aligned text with tabs among its blanks cannot be read by place",
             fault.found, fields_word(fault.found), progress.header_line, fault.expected);
      return;
  }
  append(text, size,
         " (the row has %d %s and the header (line %" PRIu64
         ") %d, so its cells are taken by their place under the header)%s",
         fault.found, fields_word(fault.found), progress.header_line, fault.expected, hint);
}

// This text is shared by the warning in report_line_notices and the cr_joins_text fault, so both
// say the same.
constexpr char lone_cr_text[] =
    "a carriage return (CR) inside the line was dropped, joining the text on either side of it "
    "into one field";
// A format with one %s for the quoted text, used by the decimal-comma warning and by the
// decimal_commas fault.
constexpr char decimal_commas_text[] =
    "the list looks like it uses decimal commas (\"%s\"); read it with --table, which takes "
    "them";

// "; 3 lines so in all" after a warning about one line, when it is one of
// several.
const char *lines_so(std::uint64_t lines, char *text, std::size_t size) {
  text[0] = '\0';
  // Only a count above 1 adds anything: 3 gives "; 3 lines so in all", while 1 gives "" because
  // the warning already names that line.
  if (lines > 1) std::snprintf(text, size, "; %" PRIu64 " lines so in all", lines);
  return text;
}

// The warnings about lines read by the rules but maybe not as they look,
// each naming the first line so.
void report_line_notices(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                         const RunSettings &settings) {
  // The buffer `more` is reused by the warnings below; each lines_so call fills it just before the
  // warn that reads it.
  char more[48];
  const LineNotice &commas = progress.decimal_commas;
  if (commas.lines != 0) {
    ShownName shown;
    char text[256] = "";
    // decimal_commas_text is itself a format, so it is filled into `text` first and then passed to
    // the warning as plain text.
    append(text, sizeof text, decimal_commas_text, show_name(commas.text, &shown));
    warn(sink, "warning: point list \"%s\", line %" PRIu64 ": %s", shown_from, commas.first_line,
         text);
  }
  const LineNotice &after = progress.text_after;
  if (after.lines != 0) {
    ShownName shown;
    // The field is chosen by y_field. The unit is the one found in the list when known, else the
    // setting's.
    warn(sink,
         "warning: point list \"%s\", line %" PRIu64
         ": the %s field holds text after its number that is no unit of the list (%s): "
         "\"%s%s\"; the number before it was read%s; --strict refuses such lines",
         shown_from, after.first_line, after.y_field ? "Y" : "X",
         unit_name(progress.unit_known ? progress.unit : settings.unit),
         show_name(after.text, &shown), after.text_cut ? "..." : "",
         lines_so(after.lines, more, sizeof more));
  }
  const LineNotice &joined = progress.joined_lines;
  if (joined.lines != 0) {
    warn(sink, "warning: point list \"%s\", line %" PRIu64 ": %s%s; --strict refuses such lines",
         shown_from, joined.first_line, lone_cr_text, lines_so(joined.lines, more, sizeof more));
  }
  const LineNotice &long_lines = progress.long_lines;
  if (long_lines.lines != 0) {
    warn(sink,
         "warning: point list \"%s\", line %" PRIu64
         ": the line is longer than 1024 characters, and the rest of it was not read%s; "
         "--strict refuses such lines",
         shown_from, long_lines.first_line, lines_so(long_lines.lines, more, sizeof more));
  }
}

}  // namespace

void describe_list_fault(const ListFault &fault, const ListProgress &progress,
                         const RunSettings &settings, char *text, std::size_t size) {
  text[0] = '\0';
  // Only the four X kinds get "X". Every other kind gets "Y", including kinds with no axis; only
  // the cases that name a field or coordinate read it.
  const char *const axis =
      fault.kind == ListFaultKind::x_out_of_range || fault.kind == ListFaultKind::x_not_finite ||
              fault.kind == ListFaultKind::x_no_number || fault.kind == ListFaultKind::x_text_after
          ? "X"
          : "Y";
  switch (fault.kind) {
    case ListFaultKind::x_out_of_range:
    case ListFaultKind::y_out_of_range:
      append(text, size, "the %s coordinate is out of range %s", axis,
             range_of_form(form_of(settings)));
      // The mil hint needs both conditions: the reader marked the value as in range if read as
      // mil, and no unit is stated anywhere.
      if (fault.in_range_as_mil && unit_stated_nowhere(progress, settings))
        append(text, size, "; no unit is stated in the file: a %s in mil? --units mil",
               settings.table ? "table" : "list");
      break;
    case ListFaultKind::x_not_finite:
    case ListFaultKind::y_not_finite:
      append(text, size, "the %s coordinate is not a finite number", axis);
      break;
    case ListFaultKind::x_no_number:
    case ListFaultKind::y_no_number:
      name_column(text, size, fault, axis);
      append(text, size, " holds no number");
      // The found text is quoted only when the reader kept some.
      if (fault.text[0] != '\0') append_found(text, size, fault);
      break;
    case ListFaultKind::x_text_after:
    case ListFaultKind::y_text_after:
      name_column(text, size, fault, axis);
      append(text, size, " holds text after its number that is no unit of the list (%s)",
             unit_name(progress.unit_known ? progress.unit : settings.unit));
      append_found(text, size, fault);
      break;
    case ListFaultKind::no_point:
      append(text, size, "no line of the list gave a point");
      break;
    case ListFaultKind::no_header:
      append(text, size, "no header line naming the X and Y columns was found");
      // Each clause is added only when it holds, in this order: the --skip count when lines were
      // skipped, what was looked for when there is no header hint or --columns gave names, those
      // names themselves, and then whatever propose_way_on adds.
      if (settings.skip_lines > 0)
        append(text, size, " after the %lld lines --skip passes over",
               static_cast<long long>(settings.skip_lines));
      if (progress.hint.kind == HeaderHintKind::none || settings.x_name[0] != '\0')
        append(
            text, size, "; looked for %s",
            settings.x_name[0] != '\0' ? "the names given with --columns" : known_column_names());
      if (settings.x_name[0] != '\0') {
        ShownName x, y;
        append(text, size, " (\"%s\" and \"%s\")", show_name(settings.x_name, &x),
               show_name(settings.y_name, &y));
      }
      propose_way_on(progress, text, size);
      break;
    case ListFaultKind::no_data_row:
      append(text, size, "the table has a header (line %" PRIu64 ") but no row of data",
             progress.header_line);
      break;
    case ListFaultKind::column_missing:
      append(text, size, "the header has %d fields, but column %d is asked for", fault.found,
             fault.expected);
      break;
    case ListFaultKind::field_count:
      // fault.other holds the row's count of quotes as text. With 3 fields found against 4, the
      // advice is a missing cell. With 5 found and other "0", it is an unquoted separator; any
      // other count is quoted back.
      append(text, size, "the row has %d %s, but the header (line %" PRIu64 ") has %d", fault.found,
             fields_word(fault.found), progress.header_line, fault.expected);
      // What the row shows, not a guess: its quotes, where it has more.
      if (fault.found < fault.expected)
        append(text, size, "; a cell is missing, or the row was cut short");
      else if (fault.other[0] == '0')
        append(text, size, "; no value of the row is quoted, so a separator inside one splits it");
      else
        append(text, size,
               "; the row holds %s quotes, which do not pair into values of the "
               "header's count",
               fault.other);
      break;
    case ListFaultKind::cell_missing:
    case ListFaultKind::cells_doubled:
    case ListFaultKind::cell_straddles:
    case ListFaultKind::cell_unaligned:
    case ListFaultKind::aligned_tabs:
      describe_placed_cell(fault, progress, text, size);
      break;
    case ListFaultKind::no_side_column:
      append(text, size,
             "--side needs a column that names the side (Side, Layer, TB, ...), and the header "
             "has none, nor one column whose values are all top and bottom; --side-column NAME "
             "names it");
      break;
    case ListFaultKind::side_column_missing: {
      ShownName shown;
      append(text, size, "--side-column names \"%s\", which is no column of the header",
             show_name(fault.text, &shown));
      show_header_columns(progress, fault.text, text, size);
      break;
    }
    case ListFaultKind::unknown_side: {
      ShownName shown;
      append(text, size,
             "the side column holds \"%s\", which is neither top (top, T, TopLayer, ...) nor "
             "bottom (bottom, B, BottomLayer, ...)",
             show_name(fault.text, &shown));
      break;
    }
    case ListFaultKind::unit_conflict: {
      ShownName shown;
      append(text, size, "the units disagree: %s", show_name(fault.text, &shown));
      break;
    }
    case ListFaultKind::unit_missing: {
      ShownName shown;
      name_column(text, size, fault, axis);
      append(text, size,
             " holds a number without a unit (\"%s\"), though values before it give one (%s, "
             "on line %" PRIu64 "); write the unit after every value, or give --units",
             show_name(fault.text, &shown), unit_name(progress.unit), progress.unit_line);
      break;
    }
    case ListFaultKind::column_unit_unknown: {
      ShownName column, unit;
      append(text, size,
             "the column \"%s\" names a unit this program does not read: \"%s\"; give --units "
             "or convert the file",
             show_name(fault.column, &column), show_name(fault.text, &unit));
      break;
    }
    case ListFaultKind::units_line_unreadable: {
      ShownName line;
      append(text, size,
             "the units line \"%s%s\" names no unit this program reads (mm, mil or in, or their "
             "spellings, alone); give --units or convert the file",
             show_name(fault.text, &line), fault.text_cut ? "..." : "");
      break;
    }
    case ListFaultKind::grouped_number:
      name_column(text, size, fault, axis);
      append(text, size,
             " holds a number with grouped digits or a comma that cannot be a decimal comma");
      append_found(text, size, fault);
      break;
    case ListFaultKind::size_column_missing:
      if (fault.text[0] != '\0') {
        ShownName shown;
        append(text, size, "--sizes names the column \"%s\", which the header does not have",
               show_name(fault.text, &shown));
        show_header_columns(progress, fault.text, text, size);
      } else {
        append(text, size, "--sizes asks for column %d, but the header has %d fields",
               fault.expected, fault.found);
      }
      break;
    case ListFaultKind::size_no_decimal:
    case ListFaultKind::size_not_positive:
    case ListFaultKind::size_too_precise:
    case ListFaultKind::size_too_large:
      name_column(text, size, fault, "size");
      // One chained choice picks the clause for the four size kinds; size_too_large takes the last
      // branch by elimination.
      append(text, size, "%s",
             fault.kind == ListFaultKind::size_no_decimal
                 ? " holds no diameter (a plain decimal number, such as 0.8, and a unit)"
             : fault.kind == ListFaultKind::size_not_positive
                 ? " holds a diameter that is not above 0"
             : fault.kind == ListFaultKind::size_too_precise
                 ? " holds a diameter that needs more than 6 decimals of a millimetre"
                 : " holds a diameter above 2147.483647 mm");
      append_found(text, size, fault);
      break;
    case ListFaultKind::size_empty_no_ap:
      name_column(text, size, fault, "size");
      append(text, size,
             " is empty, and the argument's AP is no diameter of at most 6 decimals above 0 to "
             "take instead");
      break;
    case ListFaultKind::too_many_sizes:
      // The limit named is max_sized_apertures, the same bound as the by_number array of the JSON
      // summary.
      append(text, size,
             "more than %d different diameters; one aperture each is the most a "
             "file of this program holds",
             static_cast<int>(max_sized_apertures));
      break;
    case ListFaultKind::no_designator_column:
      append(text, size,
             "--components needs a column of designators (Ref, Designator, RefDes, Reference), "
             "and the header has none");
      break;
    case ListFaultKind::no_designator:
      append(text, size, "the row has no designator; every part of a component layer needs one");
      break;
    case ListFaultKind::rotation_no_decimal:
      append(text, size,
             "the rotation holds no plain decimal number of degrees (at most 9 decimals)");
      append_found(text, size, fault);
      break;
    case ListFaultKind::field_cut: {
      ShownName shown;
      append(text, size,
             "the line is longer than 1024 characters, the most that is read of a line, and the "
             "cut falls inside or before the %s field (field %d), whose value is unknown",
             show_name(fault.text, &shown), fault.found);
      break;
    }
    case ListFaultKind::line_too_long:
      append(text, size,
             "the line is longer than 1024 characters, the most that is read of a line");
      break;
    case ListFaultKind::cr_joins_text:
      append(text, size, "%s", lone_cr_text);
      break;
    case ListFaultKind::decimal_commas: {
      ShownName shown;
      append(text, size, decimal_commas_text, show_name(fault.text, &shown));
      break;
    }
    case ListFaultKind::units_line_disagrees:
      // fault.text goes in as it stands, twice: once as the unit the line states and once as the
      // value to give --units.
      append(text, size,
             "the line states the unit %s, but the list is read in %s (%s): give --units %s",
             fault.text, unit_in_words(settings.unit),
             settings.unit_given ? "as --units says" : "the default", fault.text);
      break;
    case ListFaultKind::two_xy_pairs: {
      ShownName first, second;
      append(text, size,
             "two pairs of columns may be X and Y, \"%s\" and \"%s\" with their Y columns: "
             "--columns NAME,NAME chooses one",
             show_name(fault.column, &first), show_name(fault.other, &second));
      break;
    }
    case ListFaultKind::table_header_in_list:
      append(text, size,
             "the line looks like a table's header, and no line before it holds a point: read "
             "the file with --table");
      break;
    case ListFaultKind::none:
      // Even none gives a sentence rather than an empty buffer.
      append(text, size, "no fault");
      break;
  }
}

void report_list_warnings(WarningSink *sink, const char *shown_from, const ListProgress &progress,
                          const ListNotes &notes, const RunSettings &settings) {
  // --quiet silences every warning here, including those of report_line_notices and
  // report_unlikely_extent, since it returns before them.
  if (settings.quiet) return;
  char hint[160];
  const TextAfterEnd &after = notes.after_end;
  if (after.found) {
    // How the list ended picks the words: a Ctrl-Z byte, a NUL byte starting the line, or
    // otherwise the empty line. Each is placed at progress.end_line.
    const char *const how = progress.end == ListEnd::ctrl_z_byte ? "a Ctrl-Z byte on line"
                            : progress.end == ListEnd::nul_line  ? "a NUL byte starting line"
                                                                 : "the empty line";
    // The --table hint is added only when a header was seen after the end and the run is not
    // already reading a table.
    warn(sink,
         "warning: point list \"%s\" ended at %s %" PRIu64
         ", but lines with text follow (the first is line %" PRIu64 "); they were not read%s",
         shown_from, how, progress.end_line, after.first_line,
         table_hint(after.header_found && !settings.table, after.header_line, hint, sizeof hint));
  }
  if (progress.no_number_lines != 0) {
    // Such lines were still flashed at 0. Singular or plural wording follows the count, and the
    // --table hint appears only when the reader recorded a table header line (a line number above
    // 0).
    warn(
        sink,
        "warning: point list \"%s\": %" PRIu64
        " line%s had no number in X or Y and %s flashed at 0 (the first is line %" PRIu64
        "); --strict refuses such lines%s",
        shown_from, progress.no_number_lines, progress.no_number_lines == 1 ? "" : "s",
        progress.no_number_lines == 1 ? "was" : "were", progress.first_no_number_line,
        table_hint(progress.table_header_line != 0, progress.table_header_line, hint, sizeof hint));
  }
  // Warnings go out in this fixed order, which is also their order in the JSON summary's array.
  report_line_notices(sink, shown_from, progress, settings);
  if (progress.unit_mismatches != 0) {
    // The advice names the unit found after the values twice: once as the --units value and once
    // in words, next to the unit the run actually used.
    warn(sink,
         "warning: point list \"%s\": %" PRIu64
         " line%s %s a unit after a value (%s, the first on line %" PRIu64
         ") but %s read in %s; give --units %s if the list is in %s",
         shown_from, progress.unit_mismatches, progress.unit_mismatches == 1 ? "" : "s",
         progress.unit_mismatches == 1 ? "gives" : "give", unit_name(progress.mismatched_unit),
         progress.first_unit_mismatch_line, progress.unit_mismatches == 1 ? "was" : "were",
         unit_in_words(settings.unit), unit_name(progress.mismatched_unit),
         unit_in_words(progress.mismatched_unit));
  }
  if (progress.numbered_comments != 0) {
    // These comment lines had numbers where X and Y stand but not the header's field count, so
    // they were passed over rather than read as rows.
    warn(sink,
         "warning: point list \"%s\": %" PRIu64
         " comment line%s %s numbers where X and Y stand but not the header's %d fields, and "
         "%s passed over (the first is line %" PRIu64 ")",
         shown_from, progress.numbered_comments, progress.numbered_comments == 1 ? "" : "s",
         progress.numbered_comments == 1 ? "holds" : "hold", progress.header.field_count,
         progress.numbered_comments == 1 ? "was" : "were", progress.first_numbered_comment);
  }
  report_unlikely_extent(sink, shown_from, progress, settings);
  if (progress.undoubled_quote_rows != 0)
    warn(sink,
         "warning: point list \"%s\": %" PRIu64
         " row%s a quote inside a quoted value that is not doubled, read as part of the value "
         "(the first is line %" PRIu64 ")",
         shown_from, progress.undoubled_quote_rows,
         progress.undoubled_quote_rows == 1 ? " holds" : "s hold",
         progress.first_undoubled_quote_row);
  // Only a table read with --side any that holds both top and bottom rows gets this, because both
  // sides then end up on one layer.
  if (settings.table && settings.side == BoardSide::any && progress.top_rows != 0 &&
      progress.bottom_rows != 0)
    warn(sink,
         "warning: point list \"%s\": the table holds %" PRIu64 " top and %" PRIu64
         " bottom parts, all flashed on one layer; --side top or --side bottom takes one",
         shown_from, progress.top_rows, progress.bottom_rows);
  // A run with no point gets at most one of these two warnings. The side warning comes when a
  // table's rows were all on the other side. Otherwise the general one comes, and it is skipped
  // when text after the list's end was already reported.
  if (notes.points == 0 && settings.table && progress.other_side_rows != 0) {
    warn(sink,
         "warning: point list \"%s\": no row is on the %s side (%" PRIu64
         " row%s on the other); the file has no flash",
         shown_from, settings.side == BoardSide::top ? "top" : "bottom", progress.other_side_rows,
         progress.other_side_rows == 1 ? " is" : "s are");
  } else if (notes.points == 0 && progress.any_text && !after.found) {
    warn(sink, "warning: point list \"%s\": no point was read, though the list is not empty",
         shown_from);
  }
}
