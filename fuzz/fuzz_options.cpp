// Fuzzes what options change. Input: one byte choosing the part, then its
// bytes.
//  0: exact unit scaling against a reference that works on decimal text:
//     digits, factor and power of ten written out, rounded by the digits
//     after the point.
//  1: the command line: words split at NUL bytes. A usage error is one
//     line starting "xy2gerber: "; anything taken keeps the settings in
//     their ranges.
//  2: one point line read as options ask: with the default units it reads
//     as the default reader does, and requiring numbers changes nothing
//     but the faults for fields without one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "input/number_text.h"
#include "input/point_reader.h"
#include "input/unit_scaling.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::uint64_t take(const std::uint8_t **data, std::size_t *size, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes && *size > 0; ++i, ++*data, --*size)
    value = value << 8 | **data;
  return value;
}

// The reference: value = digits * factor * 10^power as decimal text,
// rounded to an integer with halves upward, or false beyond 32 bits.
bool reference_units(DecimalNumber number, unsigned factor, std::int64_t power,
                     std::int64_t *units) {
  __extension__ typedef unsigned __int128 u128;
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
    if (power > 20) return false;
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
  const bool beyond_half = half_or_more && (fraction[0] > '5' ||
                                            fraction.find_first_not_of('0', 1) != std::string::npos);
  if (number.negative ? beyond_half : half_or_more) ++magnitude;
  const std::int64_t value = number.negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *units = value;
  return true;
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
  require(command.argument != nullptr);
  require(s.x_column >= 1 && s.y_column >= 1 && s.third_column >= 1 && s.x_column != s.y_column);
  require(s.skip_lines >= 0);
  require(std::strlen(s.comment_characters) < comment_characters_size);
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
  const PointFault plain_fault = read_point_record(line.c_str(), field, x_column, y_column, 3, &plain);
  PointReading reading{x_column, y_column, 3, LengthUnit::millimetre, CoordinateUnit::plot_unit,
                       false};
  const PointFault fault = read_point_as(line.c_str(), field, reading, &as_asked);
  require(fault == plain_fault && plot_units(as_asked.x) == plot_units(plain.x) && plot_units(as_asked.y) == plot_units(plain.y));
  reading.numbers_required = true;
  reading.unit = (choice & 0x100) != 0 ? LengthUnit::mil : LengthUnit::millimetre;
  reading.coordinate_unit =
      (choice & 0x200) != 0 ? CoordinateUnit::nanometre : CoordinateUnit::plot_unit;
  const PointFault strict_fault = read_point_as(line.c_str(), field, reading, &strict);
  if (strict_fault == PointFault::x_no_number || strict_fault == PointFault::y_no_number) return;
  if (reading.unit == LengthUnit::millimetre &&
      reading.coordinate_unit == CoordinateUnit::plot_unit)
    require(strict_fault == plain_fault && plot_units(strict.x) == plot_units(plain.x) && plot_units(strict.y) == plot_units(plain.y));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0:
      check_scaling(data + 1, size - 1);
      break;
    case 1:
      check_command_line(data + 1, size - 1);
      break;
    default:
      check_point_line(data + 1, size - 1);
      break;
  }
  return 0;
}
