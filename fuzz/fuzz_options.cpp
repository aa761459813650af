// Fuzzes what options change. Input: one byte choosing the part, then its
// bytes.
//  0: exact unit scaling against a reference that works on decimal text:
//     digits, factor and power of ten written out, rounded by the digits
//     after the point; the sum with a zero offset (--offset) rounds the
//     same, and so does the sum of a whole number of units and the rest.
//     With the first byte's next choice (its fifth), a scale factor
//     (--scale) against the same reference.
//  1: the command line: words split at NUL bytes. A usage error is one
//     line starting "xy2gerber: "; anything taken keeps the settings in
//     their ranges.
//  2: one point line read as options ask: with the default units it reads
//     as the default reader does, and requiring numbers changes nothing
//     but the faults for fields without one. The line read as a size cell
//     (--sizes) gives a diameter in range that the aperture definition
//     writes so that it reads back the same.
//  3: a table written from the bytes as exporters write one (separator,
//     quotes, decimal commas, units after values, a side column, comment
//     and empty lines, designators that begin with the comment character,
//     a separator after every line's last value, an inch mark not doubled
//     in a quoted value, a preamble, CR LF, UTF-16) and read with --table:
//     exactly the rows of the side asked for, with the values written, and
//     every row flashed or passed over for its side.
//  4: any bytes read with --table: the reading ends, faults name a line
//     that was read, and points lie within the extent it reports; with
//     --components every part has a designator and a rotation in
//     (-180, 180], with --sizes every diameter is in range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_plan.h"
#include "input/list_reading.h"
#include "input/numbers/number_text.h"
#include "input/numbers/offset_scaling.h"
#include "input/numbers/size_cells.h"
#include "input/numbers/unit_scaling.h"
#include "input/point_reader.h"
#include "output/aperture_table.h"
#include "reference_roads.h"

namespace {

// A failed property ends the run as a finding, naming its line.
void require_at(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: the property failed\n", __FILE__, line);
  std::abort();
}
#define require(condition) require_at((condition), __LINE__)

std::uint64_t take(const std::uint8_t **data, std::size_t *size, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i<bytes && * size> 0; ++i, ++*data, --*size) value = value << 8 | **data;
  return value;
}

// The reference: value = digits * factor * 10^power as decimal text,
// rounded to an integer with halves upward, or false beyond 32 bits.
__extension__ typedef unsigned __int128 u128;

bool reference_units_by(DecimalNumber number, u128 factor, std::int64_t power,
                        std::int64_t *units) {
  // digits * factor stays below 10^19 * 254 * 10^13 < 2^128.
  u128 product = static_cast<u128>(number.digits) * factor;
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(product % 10)));
    product /= 10;
  } while (product != 0);
  if (text == "0") {
    *units = 0;
    return true;
  }
  std::string whole = text, fraction;
  if (power >= 0) {
    if (power > 24) return false;
    whole.append(static_cast<std::size_t>(power), '0');
  } else if (static_cast<std::uint64_t>(-power) >= text.size()) {
    whole = "0";
    fraction.assign(static_cast<std::size_t>(-power) - text.size(), '0');
    fraction.append(text);
  } else {
    whole = text.substr(0, text.size() - static_cast<std::size_t>(-power));
    fraction = text.substr(whole.size());
  }
  const std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  if (whole.size() > 11) return false;
  std::int64_t magnitude = std::stoll(whole);
  const bool half_or_more = !fraction.empty() && fraction[0] >= '5';
  const bool beyond_half = half_or_more && (fraction[0] > '5' || fraction.find_first_not_of(
                                                                     '0', 1) != std::string::npos);
  if (number.negative ? beyond_half : half_or_more) ++magnitude;
  const std::int64_t value = number.negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *units = value;
  return true;
}

bool reference_units(DecimalNumber number, unsigned factor, std::int64_t power,
                     std::int64_t *units) {
  return reference_units_by(number, factor, power, units);
}

void check_scaling(const std::uint8_t *data, std::size_t size) {
  const std::uint64_t digits = take(&data, &size, 8) % 10000000000000000000u;
  const auto exponent = static_cast<std::int64_t>(static_cast<std::int8_t>(take(&data, &size, 1)));
  const std::uint64_t choice = take(&data, &size, 1);
  const DecimalNumber number{digits, exponent / 2, (choice & 1) != 0};
  const LengthUnit unit = (choice >> 1) % 3 == 0   ? LengthUnit::millimetre
                          : (choice >> 1) % 3 == 1 ? LengthUnit::inch
                                                   : LengthUnit::mil;
  const CoordinateUnit target =
      (choice & 8) != 0 ? CoordinateUnit::nanometre : CoordinateUnit::plot_unit;
  unsigned factor = unit == LengthUnit::millimetre ? 1 : 254;
  std::int64_t power = unit == LengthUnit::millimetre ? 4 : unit == LengthUnit::inch ? 3 : 0;
  if (target == CoordinateUnit::nanometre) power += 2;
  std::int32_t units = 0;
  std::int64_t expected = 0;
  const bool fits = reference_units(number, factor, number.exponent + power, &expected);
  const PlotUnitsResult result = scale_decimal(number, unit, target, &units);
  require((result == PlotUnitsResult::ok) == fits);
  if (fits) require(units == expected);
  std::int32_t moved = 0;
  const PlotUnitsResult moved_result = scale_with_offset(
      number, unit, DecimalNumber{0, 0, (choice & 16) != 0}, unit, target, &moved);
  require((moved_result == PlotUnitsResult::ok) == fits);
  if (fits) require(moved == expected);
  // Moving by a whole number of millimetres moves the result by as many
  // millimetres of units, exactly.
  const std::uint64_t whole_mm = (choice >> 5) % 8;
  const std::int64_t per_mm = target == CoordinateUnit::nanometre ? 1000000 : 10000;
  std::int32_t shifted = 0;
  const PlotUnitsResult shifted_result = scale_with_offset(
      number, unit, DecimalNumber{whole_mm, 0, false}, LengthUnit::millimetre, target, &shifted);
  if (fits && expected + static_cast<std::int64_t>(whole_mm) * per_mm <= INT32_MAX)
    require(shifted_result == PlotUnitsResult::ok &&
            shifted == expected + static_cast<std::int64_t>(whole_mm) * per_mm);
}

// --scale: the exact product against the reference, the value times the
// unit's factor times the scale factor's digits written out and rounded by
// the digits after the point, as for the units alone.
void check_scale(const std::uint8_t *data, std::size_t size) {
  const std::uint64_t digits = take(&data, &size, 8) % 10000000000000000000u;
  const auto exponent = static_cast<std::int64_t>(static_cast<std::int8_t>(take(&data, &size, 1)));
  const std::uint64_t choice = take(&data, &size, 1);
  const std::uint64_t factor_digits = take(&data, &size, 6) % 10000000000000u;
  const int factor_decimals = static_cast<int>(take(&data, &size, 1) % (max_factor_decimals + 1));
  if (factor_digits == 0) return;
  // At most 4 whole digits.
  std::uint64_t whole = factor_digits;
  for (int i = 0; i < factor_decimals; ++i) whole /= 10;
  if (whole >= 10000) return;
  const DecimalNumber number{digits, exponent / 2, (choice & 1) != 0};
  const LengthUnit unit = (choice >> 1) % 3 == 0   ? LengthUnit::millimetre
                          : (choice >> 1) % 3 == 1 ? LengthUnit::inch
                                                   : LengthUnit::mil;
  const CoordinateUnit target =
      (choice & 8) != 0 ? CoordinateUnit::nanometre : CoordinateUnit::plot_unit;
  const UnitSize size_of_unit = unit_size(unit, target);
  const u128 multiplier = static_cast<u128>(size_of_unit.factor) * factor_digits;
  std::int32_t units = 0;
  std::int64_t expected = 0;
  const bool fits = reference_units_by(
      number, multiplier, number.exponent + size_of_unit.power_of_ten - factor_decimals, &expected);
  const PlotUnitsResult result =
      scale_by_factor(number, unit, DecimalNumber{0, 0, false}, unit,
                      DecimalNumber{factor_digits, -factor_decimals, false}, target, &units);
  require((result == PlotUnitsResult::ok) == fits);
  if (fits) require(units == expected);
}

void check_command_line(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> words = {"xy2gerber"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  std::vector<const char *> argv;
  for (const std::string &w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  char *text = nullptr;
  std::size_t length = 0;
  std::FILE *errors = open_memstream(&text, &length);
  require(errors != nullptr);
  const Command command = parse_command_line(static_cast<int>(words.size()), argv.data(), errors);
  std::fclose(errors);
  const std::string message(text, length);
  std::free(text);
  if (command.kind == CommandKind::usage_error) {
    require(message.rfind("xy2gerber: ", 0) == 0);
    require(message.find('\n') == message.size() - 1);
    return;
  }
  require(message.empty());
  if (command.kind != CommandKind::convert) return;
  const RunSettings &s = command.settings;
  // The one argument, or FROM, TO and AP as three words.
  require((command.argument != nullptr) !=
          (command.from != nullptr && command.to != nullptr && command.ap != nullptr));
  require(s.x_column >= 1 && s.y_column >= 1 && s.third_column >= 1 && s.x_column != s.y_column);
  require(s.skip_lines >= 0);
  require(std::strlen(s.comment_characters) < comment_characters_size);
  // Options that only a table has are refused without one.
  if (!s.table)
    require(s.x_name[0] == '\0' && s.side == BoardSide::any &&
            s.separator == TableSeparator::guess && s.size_name[0] == '\0');
  // A size column by number or by name, never both.
  require(s.size_column >= 0 && s.size_column <= 1024);
  require(s.size_column == 0 || s.size_name[0] == '\0');
  require(std::strlen(s.size_name) < column_name_size);
  // A component layer is of one side of a table, in the current form, the
  // bottom one with its copper layer; the bottom options need a side.
  if (s.components)
    require(s.table && s.side != BoardSide::any && form_of(s) == PlotFormat::component_layer &&
            (s.side == BoardSide::top || (s.copper_layers >= 2 && s.copper_layers <= 99)) &&
            s.size_column == 0 && s.size_name[0] == '\0');
  else
    require(s.copper_layers == 0);
  if (s.bottom_given) require(s.side != BoardSide::any);
  // A picture is named, and never standard output.
  if (s.preview != nullptr) require(s.preview[0] != '\0' && std::strcmp(s.preview, "-") != 0);
  // An offset is taken only within its bounds.
  if (s.offset_given)
    for (const DecimalNumber &offset : {s.offset_x, s.offset_y})
      require(offset.exponent <= 0 && offset.exponent >= -max_offset_decimals &&
              offset.digits < 10000000000000000u);
  require((s.x_name[0] == '\0') == (s.y_name[0] == '\0'));
  // Scale factors above 0 within their bounds; the fast road never has one.
  if (s.scale_given) {
    for (const DecimalNumber &factor : {s.scale_x, s.scale_y})
      require(factor.digits != 0 && !factor.negative && factor.exponent <= 0 &&
              factor.exponent >= -max_factor_decimals);
    require(!make_run_plan(s).fast_road);
  }
}

void check_size_cell(const std::string &cell, LengthUnit unit, bool decimal_comma) {
  std::int64_t nanometres = -1;
  const SizeCell result =
      read_size_cell(cell.data(), cell.size(), unit, decimal_comma, &nanometres);
  if (result != SizeCell::ok) return;
  require(nanometres > 0 && nanometres <= max_size_nanometres);
  char text[24];
  const char *const end = format_diameter(text, nanometres);
  std::int64_t again = -1;
  require(read_size_cell(text, static_cast<std::size_t>(end - text), LengthUnit::millimetre, false,
                         &again) == SizeCell::ok &&
          again == nanometres);
}

void check_point_line(const std::uint8_t *data, std::size_t size) {
  const std::uint64_t choice = take(&data, &size, 2);
  std::string line(reinterpret_cast<const char *>(data), size);
  line = line.substr(0, strnlen(line.c_str(), line.size()));
  if (line.size() > line_capacity) line.resize(line_capacity);
  const auto x_column = static_cast<std::int32_t>(choice % 5 + 1);
  const auto y_column = static_cast<std::int32_t>((choice >> 3) % 5 + 1);
  char field[line_buffer_size];
  PointRecord plain{}, as_asked{}, strict{};
  const PointFault plain_fault =
      read_point_record(line.c_str(), field, x_column, y_column, 3, &plain);
  PointReading reading{x_column, y_column, 3, LengthUnit::millimetre, CoordinateUnit::plot_unit,
                       false};
  const PointFault fault = read_point_as(line.c_str(), field, reading, &as_asked);
  require(fault == plain_fault && plot_units(as_asked.x) == plot_units(plain.x) &&
          plot_units(as_asked.y) == plot_units(plain.y));
  reading.numbers_required = true;
  reading.unit = (choice & 0x100) != 0 ? LengthUnit::mil : LengthUnit::millimetre;
  reading.coordinate_unit =
      (choice & 0x200) != 0 ? CoordinateUnit::nanometre : CoordinateUnit::plot_unit;
  check_size_cell(line, reading.unit, (choice & 0x400) != 0);
  const PointFault strict_fault = read_point_as(line.c_str(), field, reading, &strict);
  if (strict_fault == PointFault::x_no_number || strict_fault == PointFault::y_no_number) return;
  if (reading.unit == LengthUnit::millimetre &&
      reading.coordinate_unit == CoordinateUnit::plot_unit)
    require(strict_fault == plain_fault && plot_units(strict.x) == plot_units(plain.x) &&
            plot_units(strict.y) == plot_units(plain.y));
}

// Reads `bytes` as a table; the points, or the fault.
struct TableReading {
  std::vector<PointRecord> points;
  ListStep last;
  ListProgress *progress;
};

TableReading read_table(const std::string &bytes, const ListReading &reading) {
  static InputStream in;
  static Utf16Decoder decoder;
  static ListProgress progress;
  static char line[line_buffer_size], field[line_buffer_size];
  std::FILE *file = bytes.empty() ? std::tmpfile()
                                  : fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
  require(file != nullptr);
  start_input(&in, file, &decoder);
  start_list_reading(&progress, reading);
  TableReading result{{}, ListStep::end, &progress};
  if (look_at_list_start(&in)) {
    PointRecord record{};
    while ((result.last = next_list_point(&in, line, field, reading, &progress, &record)) ==
           ListStep::point) {
      result.points.push_back(record);
      if (reading.components) {
        const ComponentCells &part = progress.component;
        require(part.designator.length > 0);
        if (part.has_rotation)
          require(part.rotation > -180 * nanodegrees_per_degree &&
                  part.rotation <= 180 * nanodegrees_per_degree);
      }
      if (reading.size_column > 0)
        require(progress.point_size >= 0 && progress.point_size <= max_size_nanometres);
    }
  }
  std::fclose(file);
  return result;
}

ListReading table_reading(TableSeparator separator, BoardSide side) {
  // Columns 0: X and Y by the names exporters write.
  return ListReading{.x_column = 0,
                     .y_column = 0,
                     .third_column = 0,
                     .skip_lines = 0,
                     .comment_characters = "",
                     .numbers_required = false,
                     .unit = LengthUnit::millimetre,
                     .unit_given = false,
                     .coordinate_unit = CoordinateUnit::plot_unit,
                     .table = true,
                     .separator = separator,
                     .x_name = nullptr,
                     .y_name = nullptr,
                     .side = side};
}

// A value of at most 5 digits and 4 decimals: exact in plot units.
std::string value_text(std::int32_t units, bool decimal_comma, bool unit_suffix) {
  const std::int64_t magnitude = units < 0 ? -std::int64_t{units} : units;
  std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / 10000);
  if (magnitude % 10000 != 0) {
    std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += (decimal_comma ? "," : ".") + fraction;
  }
  return unit_suffix ? text + "mm" : text;
}

void check_written_table(const std::uint8_t *data, std::size_t size) {
  const std::uint64_t choice = take(&data, &size, 2);
  const char separators[] = {',', ';', '\t', ' '};
  const char separator = separators[choice % 4];
  const bool decimal_comma = separator != ',' && separator != ' ' && (choice & 4) != 0;
  const bool quoted = separator != ' ' && (choice & 8) != 0;
  const bool crlf = (choice & 16) != 0;
  const bool wide = (choice & 32) != 0;
  const bool suffix = (choice & 64) != 0;
  const BoardSide side = (choice >> 7) % 3 == 0   ? BoardSide::any
                         : (choice >> 7) % 3 == 1 ? BoardSide::top
                                                  : BoardSide::bottom;
  const bool say_separator = (choice & 0x400) != 0;
  // As some exporters write rows: a separator after the last value of
  // every line, and an inch mark inside a quoted value, not doubled.
  const bool trailing = separator != ' ' && (choice & 0x800) != 0;
  const bool inch_mark = quoted && (choice & 0x1000) != 0;
  const std::string end = crlf ? "\r\n" : "\n";
  // Blank-separated tables stand aligned, each cell from the left edge of
  // its column, as exporters write them: the header's names hold blanks
  // ("Mid X"), so only a cell's place tells its column.
  const auto cell = [quoted, separator](const std::string &text) {
    if (separator == ' ') return text + std::string(text.size() < 15 ? 15 - text.size() : 0, ' ');
    return quoted ? "\"" + text + "\"" : text;
  };
  std::string text = "Pick and Place export" + end + end + "# made by a test" + end;
  const std::string names[] = {"Designator", separator == ' ' ? "Mid X" : "Mid X(mm)",
                               separator == ' ' ? "Mid Y" : "Mid Y(mm)", "Layer"};
  for (int i = 0; i < 4; ++i) text += (i ? std::string(1, separator) : "") + cell(names[i]);
  const std::string line_end = (trailing ? std::string(1, separator) : "") + end;
  text += line_end;
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;
  int row = 0;
  // Eight bytes a row: with seven, the bits of the side and the comment
  // lines above the 56th were always 0.
  for (; size >= 8; ++row) {
    const std::uint64_t bits = take(&data, &size, 8);
    const auto x =
        static_cast<std::int32_t>(static_cast<std::int64_t>(bits % 1999999999) - 999999999);
    const auto y =
        static_cast<std::int32_t>(static_cast<std::int64_t>((bits >> 28) % 1999999999) - 999999999);
    const bool bottom = (bits >> 60 & 1) != 0;
    if ((bits >> 61 & 3) == 0) text += (bits >> 63 ? "" : "# a comment") + end;
    // A designator may begin with the comment character (a key labelled
    // "#"): the row is still a part.
    std::string designator = ((bits >> 59 & 1) != 0 ? "#" : "R") + std::to_string(row);
    if (inch_mark) designator += " .025\" SQ" + std::string(1, separator) + " 6-Pin";
    text += cell(designator) + separator + cell(value_text(x, decimal_comma, suffix)) + separator +
            cell(value_text(y, decimal_comma, suffix)) + separator +
            cell(bottom ? "Bottom" : "Top") + line_end;
    if (side == BoardSide::any || (side == BoardSide::bottom) == bottom)
      expected.emplace_back(x, y);
  }
  text += "## End" + end;
  if (wide) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) utf16 += std::string{c, '\0'};
    text = utf16;
  }
  const TableSeparator given = !say_separator      ? TableSeparator::guess
                               : separator == ','  ? TableSeparator::comma
                               : separator == ';'  ? TableSeparator::semicolon
                               : separator == '\t' ? TableSeparator::tab
                                                   : TableSeparator::blanks;
  const TableReading result = read_table(text, table_reading(given, side));
  if (row == 0) {
    require(result.last == ListStep::fault &&
            result.progress->fault.kind == ListFaultKind::no_data_row);
    return;
  }
  require(result.last == ListStep::end);
  require(result.progress->undoubled_quote_rows ==
          (inch_mark ? static_cast<std::uint64_t>(row) : 0));
  // Every row is flashed or passed over for its side.
  require(result.points.size() + result.progress->other_side_rows == static_cast<std::size_t>(row));
  require(result.points.size() == expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    require(plot_units(result.points[i].x) == expected[i].first &&
            plot_units(result.points[i].y) == expected[i].second);
}

void check_any_table(const std::uint8_t *data, std::size_t size) {
  const std::uint64_t choice = take(&data, &size, 1);
  const TableSeparator separator = static_cast<TableSeparator>(choice % 5);
  const BoardSide side = static_cast<BoardSide>((choice >> 3) % 3);
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  ListReading reading = table_reading(separator, side);
  reading.components = (choice & 0x20) != 0;
  reading.bottom_rotation = static_cast<BottomRotation>((choice >> 6) % 3);
  if ((choice & 0x80) != 0 && !reading.components) reading.size_column = 3;
  const TableReading result = read_table(bytes, reading);
  const ListProgress &progress = *result.progress;
  const std::uint64_t lines =
      static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
      static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\r')) + 1;
  if (result.last == ListStep::fault) require(progress.fault.line <= lines);
  if (progress.header_found) require(progress.header_line >= 1 && progress.header_line <= lines);
  for (const PointRecord &point : result.points)
    require(plot_units(point.x) >= progress.min_x && plot_units(point.x) <= progress.max_x &&
            plot_units(point.y) >= progress.min_y && plot_units(point.y) <= progress.max_y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 5) {
    case 0:
      // Units alone, or with a scale factor (--scale).
      if (data[0] / 5 % 2 == 0)
        check_scaling(data + 1, size - 1);
      else
        check_scale(data + 1, size - 1);
      break;
    case 1:
      check_command_line(data + 1, size - 1);
      break;
    case 2:
      check_point_line(data + 1, size - 1);
      break;
    case 3:
      check_written_table(data + 1, size - 1);
      break;
    default:
      check_any_table(data + 1, size - 1);
      break;
  }
  return 0;
}
