// The fast road reads the lines users' tools write straight from the input
// block, a run of them at a time, and gives each the record the general
// road would give. Any line it cannot vouch for is left to the general road.
//
// Words used in this file and in fast_numbers.h:
//  - a plain number: an optional sign, then digits with at most one decimal
//    point, at least one digit; no exponent, no INF or NAN;
//  - a short number: a plain number of at most four whole digits and at
//    most eleven decimals, "-123.4567", "12", ".5", "190.17465";
//  - a long number: a plain number that runs past its first word with the
//    point in it and holds 19 or more digits, the first not 0, the way a
//    double printed with all its digits looks, "259.13835000000000009395";
//  - a field end: what may follow a number in the line, a space, tab,
//    comma, semicolon or the line feed (carriage returns are dropped from
//    a line before it is read, so they are passed over first);
//  - a separator: spaces and tabs with at most one comma or semicolon
//    among them.
//
// The lines taken: optional spaces and tabs, X, a separator, Y, and then,
// with or without a third field, anything up to a line feed (LF or CR LF)
// within the block, X and Y plain numbers that end their fields, the line
// no longer than 1024 characters (Y, and a traced third value, ending
// within its first 1008); X and Y may each stand in double quotes
// ("12.345","-6.789","0"). Lines with other quotes, exponents, INF or NAN,
// empty fields, NUL or Ctrl-Z bytes, a lone carriage return in a number,
// longer lines, or a line that runs past the block go to the general road,
// which tells what it cut of a longer line.
//
// A run is read in the layout of its first line (Layout): plain, every
// field in quotes, or right-aligned columns; a line of another layout in a
// plain run is read out of line, and one that a quoted or aligned run does
// not take ends the run, the next one starting in that line's layout. With
// X and Y in other fields than 1 and 2 every run is read in the fielded
// layout: blanks, the fields before X passed over (free of quotes and
// control bytes), X, the fields between, Y; X and Y maybe in quotes. With
// Y's field before X's, in the swapped layout: the same with the two
// fields' places exchanged; Y and X in fields 1 and 2 (--columns 2,1) are
// read in the layout of the run's first line, as X and Y are, each into
// the other's place (Fields).
//
// Each run climbs one ladder (Ladder), by the units of the list and of the
// records; the branch counts in brackets are for the benchmark's realistic
// list (bench/make_point_list realistic: 0 to 4 decimals, within 500 mm).
//
// In plot units from millimetres (the default file), for each coordinate
// (plot_unit_rungs.h):
//  1. The common case, a short number, inline [every coordinate]. Two
//     words are read: the one at the number gives its whole digits, the
//     one after the point its decimals. The whole digits and first four
//     decimals are the plot units it holds whole, q: placed in one word
//     around where the point would be and combined at once, and the same
//     word is the digit text of q. When the decimals after the fourth, r of
//     k digits, are all 0 (or none), the value is exactly q units (see
//     whole_plot_units) [every coordinate]. Otherwise r says whether it
//     rounds up to q + 1, by the rule of split_fraction_plot_units [none]:
//     up to six digits, r rounds up when its first digit is 5 or more and
//     it is not 5 alone, the exact half-unit tie, which is settled from q's
//     whole millimetres and its four decimals (split_tie_rounds_up; below
//     1 mm, by rung 3); from seven on, split_fraction_plot_units decides.
//     A coordinate read here leaves in its digit form (see
//     PlotCoordinate): q's digits, plus one when r rounds up, and the
//     sign; its value is never worked out. Eight decimals or more take a
//     third word, inline only in a run whose first coordinate has them
//     [none].
//  2. Long numbers, out of line [none]: their 19 kept digits are read in
//     three words; leading_fraction_plot_units decides from q and the next
//     eight digits. A run of lines whose first coordinate is long puts this
//     rung first and inline, and the short numbers out of line.
//  3. Every other plain number, out of line [none]: read into a
//     DecimalNumber and scaled by the exact arithmetic, as the general road
//     does. A value that arithmetic cannot give as plot units (out of
//     range) sends the line to the general road, which reports it.
//
// In nanometres from millimetres (the current form; scaled_rungs.h):
//  1. A number of at most four whole digits, below 2000, and at most six
//     decimals, inline [every coordinate]: its digits placed as in rung 1
//     above, the fifth and sixth decimals beside them, are the nanometres'
//     digit form; nothing is rounded.
//  3. Any other plain number, out of line [none], by scale_decimal.
//
// In inches or mils, to either unit (scaled_rungs.h):
//  1. At most four whole digits and six decimals, inline [every
//     coordinate]. To plot units, a number of at most four decimals is
//     summed from tables of the digits that its whole units and its
//     decimals are worth, a digit a byte (scaled_digit_sums.h) [every
//     coordinate in mils; in inches, those below 393 in, 4 in 5]: the sum
//     is the digit form. Otherwise the digits placed as above give the
//     value in millionths, which one multiplication and one division by a
//     constant scale and round [in inches, 1 in 5: 393 in and more, nine
//     digits of plot units].
//  2. Up to six whole digits, out of line [none]: a word each side of the
//     point, scaled in 64-bit arithmetic.
//  3. Any other plain number, out of line [none], by scale_decimal.
#include "input/fast_road/fast_road.h"

#include <bit>
#include <cstdint>

#include "fields/characters.h"
#include "input/fast_road/fast_numbers.h"
#include "input/fast_road/fast_rungs.h"
#include "input/fast_road/field_ends.h"
#include "input/fast_road/plot_unit_rungs.h"
#include "input/fast_road/scaled_rungs.h"
#include "input/numbers/unit_scaling.h"

namespace {

using namespace fast_rungs;

// The third field, traced only, after the field end of Y at p: 0 when it is
// empty or missing. Returns where its field ends, or null.
const unsigned char *read_third(const unsigned char *const start, const unsigned char *p,
                                double *third) {
  *third = 0.0;
  p = skip_separator(p);
  if (static_cast<std::size_t>(p - start) > in_place_reach) return nullptr;
  if (*p == line_feed || (*p == carriage_return && p[1] == line_feed)) return p;
  DecimalNumber number;
  p = read_plain_number(p, &number);
  if (p == nullptr || static_cast<std::size_t>(p - start) > in_place_reach) return nullptr;
  if (!whole_number_double(number.digits, number.exponent, number.negative, third))
    *third = decimal_to_double(number);
  return past_number(p);
}

// Which rung a run of lines tries first. In plot units from millimetres:
// the short numbers with the decimals after the eighth out of line, the
// same with them inline, or the long numbers. In any other unit, one
// ladder for each pair of units.
enum class Ladder {
  short_first,
  many_decimals_first,
  long_first,
  nanometres,
  inches_to_plot_units,
  inches_to_nanometres,
  mils_to_plot_units,
  mils_to_nanometres,
};

// The first rung of a ladder, inline.
template <Ladder ladder>
[[gnu::always_inline]] inline const unsigned char *read_coordinate(const unsigned char *start,
                                                                   PlotCoordinate *coordinate) {
  using enum LengthUnit;
  using enum CoordinateUnit;
  if constexpr (ladder == Ladder::long_first) return read_long_first(start, coordinate);
  if constexpr (ladder == Ladder::many_decimals_first)
    return read_short_first<true>(start, coordinate);
  if constexpr (ladder == Ladder::short_first) return read_short_first<false>(start, coordinate);
  if constexpr (ladder == Ladder::nanometres) return read_short_nanometres(start, coordinate);
  if constexpr (ladder == Ladder::inches_to_plot_units)
    return read_short_scaled<inch, plot_unit>(start, coordinate);
  if constexpr (ladder == Ladder::inches_to_nanometres)
    return read_short_scaled<inch, nanometre>(start, coordinate);
  if constexpr (ladder == Ladder::mils_to_plot_units)
    return read_short_scaled<mil, plot_unit>(start, coordinate);
  if constexpr (ladder == Ladder::mils_to_nanometres)
    return read_short_scaled<mil, nanometre>(start, coordinate);
}

// The ladder that reads a coordinate out of line, after blanks or in
// quotes: in plot units from millimetres the short numbers first, whatever
// the run's first rung.
template <Ladder ladder>
constexpr Ladder ladder_out_of_line =
    ladder == Ladder::long_first || ladder == Ladder::many_decimals_first ? Ladder::short_first
                                                                          : ladder;

// X after blanks at the start of the line.
template <Ladder ladder>
const unsigned char *read_after_blanks(const unsigned char *p, PlotCoordinate *coordinate) {
  while (is_blank(*p)) ++p;
  return read_coordinate<ladder_out_of_line<ladder>>(p, coordinate);
}

// A plain number in double quotes, "12.345", as spreadsheets write every
// field: the quotes are no part of it. Returns the byte after the closing
// quote, or null. Inline, for the quoted layout.
template <Ladder ladder>
[[gnu::always_inline]] inline const unsigned char *read_in_quotes(const unsigned char *p,
                                                                  PlotCoordinate *coordinate) {
  if (*p != '"') return nullptr;
  p = read_coordinate<ladder>(p + 1, coordinate);
  return p != nullptr && *p == '"' ? p + 1 : nullptr;
}

// The same as a rung of its own, for a quoted number in another layout.
template <Ladder ladder>
const unsigned char *read_quoted(const unsigned char *p, PlotCoordinate *coordinate) {
  return read_in_quotes<ladder_out_of_line<ladder>>(p, coordinate);
}

// Whether the number at p is a short number of eight decimals or more.
inline bool has_many_decimals(const unsigned char *p) {
  bool negative;
  p = skip_sign(p, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const unsigned whole = leading_digits_below_7(first_non_digits(values));
  return whole <= 4 && p[whole] == '.' &&
         first_non_digits(load_little_endian(p + whole + 1) ^ every_byte('0')) == 0;
}

// How the lines of a run lay out X and Y: from the start of the line,
// with the separators of fast_road.cpp; each in double quotes, as
// spreadsheets export every field ("12.345","-6.789","0"); or right-aligned
// in columns, blanks before X and between the fields
// ("   12.3450    -6.7890"). A run takes the layout of its first line;
// in a plain run, a line of another layout is read out of line.
enum class Layout { plain, quoted, aligned, fielded, swapped };

// Which values a line of fields 1 and 2 gives, in which order: X and Y;
// X, Y and the traced third value (field 3); or (--columns 2,1) Y and X,
// each read into the other's place.
enum class Fields { x_y, x_y_third, y_x };

// The first byte from p on that is no space, eight spaces a step.
inline const unsigned char *skip_spaces(const unsigned char *p) {
  for (;; p += 8) {
    const std::uint64_t others = load_little_endian(p) ^ every_byte(' ');
    if (others != 0) return p + std::countr_zero(others) / 8;
  }
}

// The line at `start`: returns the byte after its line feed with `*record`
// set, or null when the general road must read it (the record may then
// hold anything). X goes to the record at once: kept in registers while
// Y is read, it would only crowd them.
template <Ladder ladder, Layout layout, Fields fields>
[[gnu::always_inline]] inline const unsigned char *read_fast_line(const unsigned char *const start,
                                                                  const FastLines &lines,
                                                                  PointRecord *record) {
  constexpr bool with_third = fields == Fields::x_y_third;
  PlotCoordinate y;
  // Where the values of the line's first two fields go.
  PlotCoordinate *const first = fields == Fields::y_x ? &y : &record->x;
  PlotCoordinate *const second = fields == Fields::y_x ? &record->x : &y;
  const unsigned char *p;
  if constexpr (layout == Layout::plain) {
    p = read_coordinate<ladder>(start, first);
    // Blanks before the first field (right-aligned columns) or a quote make
    // it no number: looked for only then (rare, in a run of plain lines).
    if (p == nullptr) {
      p = is_blank(*start) ? apart<read_after_blanks<ladder>>(start, first)
                           : apart<read_quoted<ladder>>(start, first);
    }
    if (p == nullptr || (p = next_field(p)) == nullptr) return nullptr;
    const unsigned char *const second_start = p;
    p = read_coordinate<ladder>(second_start, second);
    if (p == nullptr) p = apart<read_quoted<ladder>>(second_start, second);
  } else if constexpr (layout == Layout::quoted) {
    p = read_in_quotes<ladder>(start, first);
    if (p == nullptr || (p = next_field(p)) == nullptr) return nullptr;
    p = read_in_quotes<ladder>(p, second);
  } else if constexpr (layout == Layout::aligned) {
    p = read_coordinate<ladder>(skip_spaces(start), first);
    if (p == nullptr || (p = past_number(p)) == nullptr) return nullptr;
    p = read_coordinate<ladder>(skip_separator(skip_spaces(p)), second);
  } else if constexpr (layout == Layout::swapped) {
    // Y's field first: read into y, the record's X after it.
    p = start;
    while (is_blank(*p)) ++p;
    p = skip_fields(p, lines.y_column - 1);
    if (p == nullptr) return nullptr;
    const unsigned char *const y_start = p;
    p = read_coordinate<ladder>(y_start, &y);
    if (p == nullptr) p = apart<read_quoted<ladder>>(y_start, &y);
    if (p == nullptr || (p = next_field(p)) == nullptr ||
        (p = skip_fields(p, lines.x_column - lines.y_column - 1)) == nullptr)
      return nullptr;
    const unsigned char *const x_start = p;
    p = read_coordinate<ladder>(x_start, &record->x);
    if (p == nullptr) p = apart<read_quoted<ladder>>(x_start, &record->x);
  } else {
    p = start;
    while (is_blank(*p)) ++p;
    p = skip_fields(p, lines.x_column - 1);
    if (p == nullptr) return nullptr;
    const unsigned char *const x_start = p;
    p = read_coordinate<ladder>(x_start, &record->x);
    if (p == nullptr) p = apart<read_quoted<ladder>>(x_start, &record->x);
    if (p == nullptr || (p = next_field(p)) == nullptr ||
        (p = skip_fields(p, lines.y_column - lines.x_column - 1)) == nullptr)
      return nullptr;
    const unsigned char *const y_start = p;
    p = read_coordinate<ladder>(y_start, &y);
    if (p == nullptr) p = apart<read_quoted<ladder>>(y_start, &y);
  }
  if (p == nullptr || static_cast<std::size_t>(p - start) > in_place_reach ||
      (p = past_number(p)) == nullptr)
    return nullptr;
  if constexpr (with_third) {
    p = read_third(start, p, &record->third);
    if (p == nullptr) return nullptr;
  } else {
    record->third = 0.0;
  }
  // p is at a field end; the line feed is found from there.
  p = skip_to_next_line(p, start);
  if (p == nullptr) return nullptr;
  record->y = y;
  return p;
}

// Where a run of lines ends: the byte after its last line, and the record
// after its last point. Returned in registers, so that the loop needs no
// register for a count.
struct RunEnd {
  const unsigned char *text;
  PointRecord *record;
};

// Reads the lines that start at p and before `stop_at` into the records
// from `record` on, up to `end_of_records`, while they are lines of the
// layout. Each loop is a function of its own, so that none weighs on the
// others' registers.
template <Ladder ladder, Layout layout, Fields fields>
[[gnu::noinline]] RunEnd read_fast_run(const unsigned char *p, const unsigned char *stop_at,
                                       const FastLines &lines, PointRecord *record,
                                       PointRecord *end_of_records) {
  const unsigned char *end;
  while (record != end_of_records && p < stop_at &&
         (end = read_fast_line<ladder, layout, fields>(p, lines, record)) != nullptr) {
    p = end;
    ++record;
  }
  return {p, record};
}

// The ladders that read long numbers or many decimals first serve plain
// runs only: the other layouts take the ladder of the out-of-line reads.
template <Layout layout, Ladder ladder>
constexpr Ladder ladder_of_layout = layout == Layout::plain ? ladder : ladder_out_of_line<ladder>;

using RunReader = RunEnd (*)(const unsigned char *p, const unsigned char *stop_at,
                             const FastLines &lines, PointRecord *record,
                             PointRecord *end_of_records);

// The run reader of a ladder and a layout, with or without the third value.
template <Layout layout, Ladder ladder>
RunReader run_reader_of(Fields fields) {
  constexpr Ladder used = ladder_of_layout<layout, ladder>;
  switch (fields) {
    case Fields::x_y_third:
      return read_fast_run<used, layout, Fields::x_y_third>;
    case Fields::y_x:
      return read_fast_run<used, layout, Fields::y_x>;
    case Fields::x_y:
      break;
  }
  return read_fast_run<used, layout, Fields::x_y>;
}

template <Layout layout>
RunReader run_reader_of(Ladder ladder, Fields fields) {
  using enum Ladder;
  switch (ladder) {
    case short_first:
      return run_reader_of<layout, short_first>(fields);
    case many_decimals_first:
      return run_reader_of<layout, many_decimals_first>(fields);
    case long_first:
      return run_reader_of<layout, long_first>(fields);
    case nanometres:
      return run_reader_of<layout, nanometres>(fields);
    case inches_to_plot_units:
      return run_reader_of<layout, inches_to_plot_units>(fields);
    case inches_to_nanometres:
      return run_reader_of<layout, inches_to_nanometres>(fields);
    case mils_to_plot_units:
      return run_reader_of<layout, mils_to_plot_units>(fields);
    case mils_to_nanometres:
      break;
  }
  return run_reader_of<layout, mils_to_nanometres>(fields);
}

RunReader run_reader_of(Layout layout, Ladder ladder, Fields fields) {
  switch (layout) {
    case Layout::plain:
      return run_reader_of<Layout::plain>(ladder, fields);
    case Layout::quoted:
      return run_reader_of<Layout::quoted>(ladder, fields);
    case Layout::aligned:
      return run_reader_of<Layout::aligned>(ladder, fields);
    case Layout::swapped:
      return run_reader_of<Layout::swapped>(ladder, fields);
    case Layout::fielded:
      break;
  }
  return run_reader_of<Layout::fielded>(ladder, fields);
}

}  // namespace

std::size_t read_fast_points_at(const unsigned char *bytes, std::size_t *position, std::size_t stop,
                                const FastLines &lines, PointRecord *records,
                                std::size_t capacity) {
  const unsigned char *p = bytes + *position;
  const unsigned char *const stop_at = bytes + stop;
  std::size_t count = 0;
  using enum LengthUnit;
  using enum CoordinateUnit;
  // A run in plot units from millimetres tries first the rung its first
  // coordinate takes; in any other units, the one ladder of those units.
  Ladder ladder = Ladder::nanometres;
  if (lines.unit == millimetre && lines.target == plot_unit) {
    PlotCoordinate first;
    ladder = read_long_coordinate(p, &first) != nullptr ? Ladder::long_first
             : has_many_decimals(p)                     ? Ladder::many_decimals_first
                                                        : Ladder::short_first;
  } else if (lines.unit == inch) {
    ladder =
        lines.target == plot_unit ? Ladder::inches_to_plot_units : Ladder::inches_to_nanometres;
  } else if (lines.unit == mil) {
    ladder = lines.target == plot_unit ? Ladder::mils_to_plot_units : Ladder::mils_to_nanometres;
  }
  // Fields 1 and 2, in either order: a run takes the layout of its first
  // line. Any other fields make every run fielded (swapped with Y's first).
  const bool first_two =
      (lines.x_column == 1 && lines.y_column == 2) || (lines.x_column == 2 && lines.y_column == 1);
  const Fields fields = lines.with_third                   ? Fields::x_y_third
                        : lines.x_column == 2 && first_two ? Fields::y_x
                                                           : Fields::x_y;
  const Layout layout = !first_two && lines.x_column > lines.y_column ? Layout::swapped
                        : !first_two                                  ? Layout::fielded
                        : *p == '"'                                   ? Layout::quoted
                        : *p == ' '                                   ? Layout::aligned
                                                                      : Layout::plain;
  const RunEnd end =
      run_reader_of(layout, ladder, fields)(p, stop_at, lines, records, records + capacity);
  p = end.text;
  count = static_cast<std::size_t>(end.record - records);
  *position = static_cast<std::size_t>(p - bytes);
  return count;
}

std::size_t read_fast_points(InputStream *in, std::size_t stop, const FastLines &lines,
                             PointRecord *records, std::size_t capacity) {
  const std::size_t count =
      read_fast_points_at(in->buffer, &in->position, stop, lines, records, capacity);
  in->line_number += count;
  return count;
}
