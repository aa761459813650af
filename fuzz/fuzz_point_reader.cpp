// Fuzzes the point-list reader. Input: the bytes of a point list. Checks
// that the lines handed out are exactly those of a straightforward model of
// the byte rules (carriage returns dropped, Ctrl-Z ends the input, a NUL
// ends a line's text, 1024 characters kept, the first empty line ends the
// list), that the same list with CR LF line ends reads the same, and that
// neither the line nor the field buffer is written past its size. Also
// reads the list as the converter does, lines the fast road takes straight
// from the block, and checks that it gives the same records and faults; and
// that the fast road reads the plain number at the start of every line
// and after its first separator as the general scanner does; and that the
// fast road in other units (inches, mils, nanometres) gives the general
// road's coordinates and faults, whichever fields hold X and Y.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/lines/list_text.h"
#include "input/list/general_road.h"
#include "input/numbers/number_text.h"
#include "input/point_reader.h"
#include "reference_roads.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> model_lines(const std::string &bytes) {
  // The first block decides: a UTF-8 mark is skipped; without one, a file
  // that is plainly no list reads as nothing; a list whose first line end
  // in the block is a lone carriage return (a run of them whose next byte
  // lies in the block and is no line feed) has old Mac line ends when the
  // block holds no fewer lone carriage returns than line feeds.
  const std::size_t block = bytes.size() < input_buffer_size ? bytes.size() : input_buffer_size;
  const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (start == 0) {
    ListRefusal refusal = ListRefusal::none;
    text_form_of(reinterpret_cast<const unsigned char *>(bytes.data()), block, &refusal);
    if (refusal != ListRefusal::none) return {};
  }
  const std::size_t first_end = bytes.find_first_of("\r\n", start);
  std::size_t lone_crs = 0, line_feeds = 0;
  if (first_end < block && bytes[first_end] == '\r') {
    std::size_t i = first_end;
    while (i < block && bytes[i] == '\r') ++i;
    if (i < block && bytes[i] != '\n') {
      lone_crs = 1;
      while (i < block) {
        if (bytes[i] == '\n') ++line_feeds;
        if (bytes[i++] != '\r') continue;
        while (i < block && bytes[i] == '\r') ++i;
        if (i < block && bytes[i] != '\n') ++lone_crs;
      }
    }
  }
  const bool lone_cr_ends_line = lone_crs != 0 && lone_crs >= line_feeds;
  std::vector<std::string> raw(1);
  for (std::size_t i = start; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\r') {
      if (!lone_cr_ends_line) continue;
      // CRs before an LF are one line end with it.
      std::size_t next = i + 1;
      while (next < bytes.size() && bytes[next] == '\r') ++next;
      if (next < bytes.size() && bytes[next] == '\n') i = next;
      raw.emplace_back();
    } else if (c == '\n') {
      raw.emplace_back();
    } else {
      raw.back() += c;
    }
  }
  std::vector<std::string> lines;
  for (std::string line : raw) {
    line = line.substr(0, strnlen(line.c_str(), line.size()));
    if (line.size() > line_capacity) line.resize(line_capacity);
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

// The list to read from memory. fmemopen refuses an empty buffer on some C
// libraries, and a one-byte buffer opened with size 0 is not portable
// either: the empty list is read from a temporary file.
std::FILE *open_list(const std::string &bytes) {
  std::FILE *file = bytes.empty() ? std::tmpfile()
                                  : fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "rb");
  require(file != nullptr);
  return file;
}

constexpr std::size_t guard_size = 64;
constexpr char guard_byte = '\xA5';

struct Reading {
  std::vector<std::string> lines;
  std::vector<PointRecord> records;
  std::vector<PointFault> faults;
};

// Reads the whole list from memory, as the driver would.
Reading read_all(const std::string &bytes) {
  Reading reading;
  std::FILE *file = open_list(bytes);
  static InputStream in;
  static char line[line_buffer_size + guard_size];
  static char field[line_buffer_size + guard_size];
  std::memset(line + line_buffer_size, guard_byte, guard_size);
  std::memset(field + line_buffer_size, guard_byte, guard_size);
  field[0] = '\0';
  start_input(&in, file);
  for (;;) {
    read_list_line(&in, line);
    for (std::size_t i = 0; i < guard_size; ++i) require(line[line_buffer_size + i] == guard_byte);
    if (line[0] == '\0') break;
    reading.lines.emplace_back(line);
    PointRecord record{};
    reading.faults.push_back(read_point_record(line, field, 1, 2, 3, &record));
    for (std::size_t i = 0; i < guard_size; ++i) require(field[line_buffer_size + i] == guard_byte);
    reading.records.push_back(record);
    require(in.line_number == reading.lines.size());
  }
  require(in.error == 0);
  std::fclose(file);
  return reading;
}

bool same_records(const Reading &a, const Reading &b) {
  if (a.records.size() != b.records.size() || a.faults != b.faults) return false;
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    if (plot_units(a.records[i].x) != plot_units(b.records[i].x) ||
        plot_units(a.records[i].y) != plot_units(b.records[i].y))
      return false;
    if (std::memcmp(&a.records[i].third, &b.records[i].third, sizeof(double)) != 0) return false;
  }
  return true;
}

// Digits handed over with a coordinate must be those of its magnitude,
// eight of them, the most significant in the lowest byte.
// A coordinate in its digit form: eight digits below 10^8, and a sign
// only below zero. (Its value is checked against the general road's.)
void check_digit_form(PlotCoordinate coordinate) {
  if (!in_digit_form(coordinate)) return;
  for (int i = 0; i < 8; ++i) {
    const unsigned byte = (digit_text(coordinate) >> (8 * i)) & 0xFF;
    require(byte >= '0' && byte <= '9');
  }
  require(is_negative(coordinate) == (plot_units(coordinate) < 0));
}

// The list as the converter reads it: runs of the fast road's lines straight from the
// block, a few at a time, any other line by the general road.
Reading read_all_directly(const std::string &bytes) {
  Reading reading;
  std::FILE *file = open_list(bytes);
  static InputStream in;
  static char line[line_buffer_size], field[line_buffer_size];
  start_input(&in, file);
  PointRecord batch[3];
  // The fast road serves only lists read byte for byte and line by line at
  // LF, as in the driver.
  const bool fast_road = look_at_list_start(&in) && reads_bytes_as_stored(&in);
  for (;;) {
    const std::size_t count =
        fast_road ? read_fast_points(&in, in.length, true, batch, std::size(batch)) : 0;
    for (std::size_t i = 0; i < count; ++i) {
      check_digit_form(batch[i].x);
      check_digit_form(batch[i].y);
      reading.records.push_back(batch[i]);
      reading.faults.push_back(PointFault::none);
    }
    if (count != 0) continue;
    PointRecord record{};
    PointFault fault = PointFault::none;
    if (!next_point_general(&in, line, field, 1, 2, 3, &record, &fault)) break;
    reading.records.push_back(record);
    reading.faults.push_back(fault);
  }
  std::fclose(file);
  return reading;
}

// The fast road's plain number at the start of `text` against the
// general scanner (see is_plain_number in the tests).
void check_plain_number(const std::string &text) {
  std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  bool any_digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      any_digit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      break;
  }
  const bool plain = any_digit && i < text.size() &&
                     std::string_view(" \t\r\n,;").find(text[i]) != std::string_view::npos;
  std::string padded = text;
  padded.append(16, '\0');
  DecimalNumber direct{};
  const char *const end = scan_fast_number(padded.c_str(), &direct);
  require((end != nullptr) == plain);
  if (!plain) return;
  require(end == padded.c_str() + i);
  const char *general_end = nullptr;
  const ScannedNumber general = scan_number_at(padded.c_str(), &general_end);
  require(general.kind == NumberKind::finite && general_end == end);
  require(direct.digits == general.decimal.digits && direct.exponent == general.decimal.exponent &&
          direct.negative == general.decimal.negative);
}

// The list read with X and Y in `unit` scaled to `target`, in the fields
// `lines` names: by the general road alone, or (`fast`) with the lines the
// fast road takes read by it. The third value is not compared: the fast
// road leaves it 0.
Reading read_scaled(const std::string &bytes, const FastLines &lines, bool fast) {
  Reading reading;
  std::FILE *file = open_list(bytes);
  static InputStream in;
  static char line[line_buffer_size], field[line_buffer_size];
  start_input(&in, file);
  const std::int32_t third =
      (lines.x_column > lines.y_column ? lines.x_column : lines.y_column) + 1;
  const PointReading point_reading{lines.x_column, lines.y_column, third,
                                   lines.unit,     lines.target,   false};
  PointRecord batch[3];
  // As the driver does: the fast road only for lists read byte for byte
  // and line by line at LF (not old Mac line ends, not UTF-16).
  const bool fast_road = fast && look_at_list_start(&in) && reads_bytes_as_stored(&in);
  for (;;) {
    if (fast_road) {
      const std::size_t count = read_fast_points(&in, in.length, lines, batch, std::size(batch));
      for (std::size_t i = 0; i < count; ++i) {
        // Zero has no sign, but in the nanometres' digit form.
        for (const PlotCoordinate c : {batch[i].x, batch[i].y})
          require(is_negative(c) == (plot_units(c) < 0) ||
                  (has_last_digits(c) && plot_units(c) == 0));
        batch[i].third = 0.0;
        reading.records.push_back(batch[i]);
        reading.faults.push_back(PointFault::none);
      }
      if (count != 0) continue;
    }
    read_list_line(&in, line);
    if (line[0] == '\0') break;
    PointRecord record{};
    const PointFault fault = read_point_as(line, field, point_reading, &record);
    // A line with a fault is no point: its coordinates are not compared.
    if (fault != PointFault::none) record = {};
    record.third = 0.0;
    reading.records.push_back(record);
    reading.faults.push_back(fault);
  }
  std::fclose(file);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const Reading reading = read_all(bytes);
  require(reading.lines == model_lines(bytes));

  std::string with_cr_lf;
  for (const char c : bytes) {
    if (c == '\n') with_cr_lf += '\r';
    with_cr_lf += c;
  }
  // (Unless a file kind's mark holds a line feed, as a PNG's does.)
  ListRefusal refusal = ListRefusal::none, cr_lf_refusal = ListRefusal::none;
  text_form_of(data, size, &refusal);
  text_form_of(reinterpret_cast<const unsigned char *>(with_cr_lf.data()), with_cr_lf.size(),
               &cr_lf_refusal);
  if (refusal == cr_lf_refusal) {
    const Reading cr_lf = read_all(with_cr_lf);
    require(cr_lf.lines == reading.lines);
    require(same_records(cr_lf, reading));
  }

  require(same_records(read_all_directly(bytes), reading));
  // Units, form and columns as the list's size picks them.
  FastLines lines{
      .unit = (size / 6) % 3 == 0   ? LengthUnit::inch
              : (size / 6) % 3 == 1 ? LengthUnit::mil
                                    : LengthUnit::millimetre,
      .target = (size / 18) % 2 == 0 ? CoordinateUnit::nanometre : CoordinateUnit::plot_unit,
      .with_third = false,
      .x_column = static_cast<std::int32_t>(1 + size % 3),
      .y_column = static_cast<std::int32_t>(2 + size % 3 + (size / 3) % 2)};
  // Y's field before X's, as --columns 2,1 gives.
  if ((size / 36) % 2 == 1) std::swap(lines.x_column, lines.y_column);
  require(same_records(read_scaled(bytes, lines, true), read_scaled(bytes, lines, false)));
  // Each line with its line feed, as the fast road sees it in the block.
  for (const std::string &line : reading.lines) {
    check_plain_number(line + '\n');
    const std::size_t blank = line.find_first_of(" \t,;");
    if (blank != std::string::npos) check_plain_number(line.substr(blank + 1) + '\n');
  }
  return 0;
}
