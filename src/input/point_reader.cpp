#include "input/point_reader.h"

#include <cerrno>

#include "fields/fields.h"
#include "input/number_text.h"

namespace {

constexpr unsigned char line_feed = 0x0A;
constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char end_of_text = 0x1A;  // Ctrl-Z

// Reads the next block; false when nothing more can be read.
bool refill(InputStream *in) {
  if (in->ended) return false;
  errno = 0;
  const std::size_t got = std::fread(in->buffer, 1, input_buffer_size, in->file);
  in->position = 0;
  in->length = got;
  if (got == 0) {
    in->ended = true;
    if (std::ferror(in->file)) in->error = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

PlotUnitsResult read_coordinate(const char *text, std::int32_t *units) {
  const ScannedNumber number = scan_number(text);
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  return decimal_to_plot_units(number.decimal, units);
}

}  // namespace

void start_input(InputStream *in, std::FILE *file) {
  in->file = file;
  in->position = 0;
  in->length = 0;
  in->ended = false;
  in->error = 0;
  in->line_number = 0;
  std::setvbuf(file, nullptr, _IONBF, 0);
}

InputStream *next_point_line(InputStream *in, char *line) {
  std::size_t n = 0;
  bool any_byte = false;
  for (;;) {
    if (in->position == in->length && !refill(in)) break;
    const unsigned char *p = in->buffer + in->position;
    const unsigned char *const end = in->buffer + in->length;
    any_byte = true;
    while (p != end) {
      const unsigned char c = *p++;
      // One comparison settles every printable byte.
      if (c > end_of_text || (c != line_feed && c != carriage_return && c != end_of_text)) {
        if (n < line_capacity) line[n++] = static_cast<char>(c);
        continue;
      }
      if (c == carriage_return) continue;
      if (c == line_feed) {
        in->position = static_cast<std::size_t>(p - in->buffer);
        line[n] = '\0';
        ++in->line_number;
        return in;
      }
      // Ctrl-Z: the input ends here, the text before it is the last line.
      in->ended = true;
      in->position = in->length;
      line[n] = '\0';
      ++in->line_number;
      return in;
    }
    in->position = in->length;
  }
  line[n] = '\0';
  if (any_byte) ++in->line_number;
  return in;
}

PointFault read_point_record(const char *line, char *field, std::int32_t x_column,
                             std::int32_t y_column, std::int32_t third_column,
                             PointRecord *record) {
  CopyLineField(line, x_column, field, line_buffer_size);
  const PlotUnitsResult x = read_coordinate(field, &record->x);
  CopyLineField(line, y_column, field, line_buffer_size);
  const PlotUnitsResult y = read_coordinate(field, &record->y);
  CopyLineField(line, third_column, field, line_buffer_size);
  record->third = read_number(field);
  if (x != PlotUnitsResult::ok)
    return x == PlotUnitsResult::out_of_range ? PointFault::x_out_of_range : PointFault::x_not_finite;
  if (y != PlotUnitsResult::ok)
    return y == PlotUnitsResult::out_of_range ? PointFault::y_out_of_range : PointFault::y_not_finite;
  return PointFault::none;
}
