#include "input/point_reader.h"

#include <bit>
#include <cerrno>
#include <cstring>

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

std::uint64_t load_word(const unsigned char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

constexpr std::uint64_t every_byte(unsigned char value) { return 0x0101010101010101u * value; }

// Sets the high bit of every byte of `word` below 0x1B: each byte the reader
// must look at one by one (line feed, carriage return, Ctrl-Z) and the other
// control bytes, which it simply stores. None is missed; a borrow may also
// flag a 0x1B byte next to one, which the byte-wise step then stores.
std::uint64_t control_bytes(std::uint64_t word) {
  return (word - every_byte(end_of_text + 1)) & ~word & every_byte(0x80);
}

// Position in memory order of the first flagged byte.
std::size_t first_flagged_byte(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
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
  char *q = line;  // where the next character of the line goes
  char *const line_end = line + line_capacity;
  bool any_byte = false;
  for (;;) {
    if (in->position == in->length && !refill(in)) break;
    const unsigned char *p = in->buffer + in->position;
    const unsigned char *const end = in->buffer + in->length;
    any_byte = true;
    while (p != end) {
      // Eight bytes at a time while they hold no control byte and both the
      // block and the line have room: copied whole, then cut back to the
      // first control byte, which the byte-wise step below takes.
      const std::size_t room = static_cast<std::size_t>(line_end - q);
      const std::size_t left = static_cast<std::size_t>(end - p);
      const unsigned char *const words_end = p + (left < room ? left : room);
      while (words_end - p >= 8) {
        const std::uint64_t word = load_word(p);
        std::memcpy(q, p, 8);
        const std::uint64_t controls = control_bytes(word);
        if (controls != 0) {
          const std::size_t ordinary = first_flagged_byte(controls);
          p += ordinary;
          q += ordinary;
          break;
        }
        p += 8;
        q += 8;
      }
      if (p == end) break;
      const unsigned char c = *p++;
      if (c > end_of_text || (c != line_feed && c != carriage_return && c != end_of_text)) {
        if (q != line_end) *q++ = static_cast<char>(c);
        continue;
      }
      if (c == carriage_return) {
        // Most lines end in CR LF: take the line feed at once.
        if (p == end || *p != line_feed) continue;
        ++p;
      } else if (c != line_feed) {
        // Ctrl-Z: the input ends here, the text before it is the last line.
        in->ended = true;
        p = end;
      }
      in->position = static_cast<std::size_t>(p - in->buffer);
      *q = '\0';
      ++in->line_number;
      return in;
    }
    in->position = in->length;
  }
  *q = '\0';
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
