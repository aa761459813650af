#include "input/fast_scaled_road.h"

#include <cstdint>

#include "input/fast_numbers.h"
#include "input/field_ends.h"
#include "input/general_road.h"

namespace {

constexpr std::uint64_t small_powers_of_ten[8] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                                  10000000};

// The numbers of lists in inches, mils or with six decimals: at most seven
// whole digits and seven decimals, read a word for each side of the point
// (the byte after p's word is readable: the block ends in a NUL and 8
// more bytes). Any other number is read by read_plain_number, which takes
// it only where it ends its field. Returns the byte after the number, or
// null; the caller checks what follows.
inline const unsigned char *read_number_in_two_words(const unsigned char *p,
                                                     DecimalNumber *number) {
  const unsigned char *const start = p;
  bool negative;
  p = skip_sign(p, &negative);
  const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
  const std::uint64_t flags = first_non_digits(values);
  if (flags == 0) return read_plain_number(start, number);  // rare: eight whole digits or more
  const unsigned whole = leading_digits(flags);
  std::uint64_t digits = whole == 0 ? 0 : digits_value(values, whole);
  unsigned decimals = 0;
  p += whole;
  if (*p == '.') {
    const std::uint64_t decimal_values = load_little_endian(p + 1) ^ every_byte('0');
    const std::uint64_t decimal_flags = first_non_digits(decimal_values);
    if (decimal_flags == 0) return read_plain_number(start, number);  // eight decimals or more
    decimals = leading_digits(decimal_flags);
    if (decimals != 0)
      digits = digits * small_powers_of_ten[decimals] + digits_value(decimal_values, decimals);
    p += 1 + decimals;
  }
  if (whole + decimals == 0) return nullptr;  // no digit
  *number = {digits, digits == 0 ? 0 : -static_cast<std::int64_t>(decimals), negative};
  return p;
}

// A plain number at p, maybe in double quotes ("12.345"), as the general
// road scales it; the byte after it, or null.
const unsigned char *read_scaled_coordinate(const unsigned char *p, const ScaledLines &lines,
                                            PlotCoordinate *coordinate) {
  const bool quoted = *p == '"';
  DecimalNumber number;
  const unsigned char *end = read_number_in_two_words(p + quoted, &number);
  if (end == nullptr) return nullptr;
  // The number ends its field, or its quotes.
  if (quoted) {
    if (*end != '"') return nullptr;
    ++end;
  } else if (!ends_field(*end)) {
    return nullptr;
  }
  const ScannedNumber scanned{NumberKind::finite,
                              number,
                              number.negative};
  std::int32_t units;
  if (scale_coordinate(scanned, lines.unit, lines.target, &units) != PlotUnitsResult::ok)
    return nullptr;
  *coordinate = coordinate_of_units(units);
  return end;
}

// Skips the field at p, which holds no quote, control byte or line end,
// and the separator after it: the start of the next field, or null.
inline const unsigned char *skip_field(const unsigned char *p) {
  while (byte_classes.of[*p] == 0 && *p >= 0x20 && *p != '"' && *p != '\'') ++p;
  if ((byte_classes.of[*p] & (blank_byte | separator_byte)) == 0) return nullptr;
  return skip_separator(p);
}

// Skips `count` fields from p; null where a field cannot be skipped so.
inline const unsigned char *skip_fields(const unsigned char *p, std::int32_t count) {
  for (; count > 0 && p != nullptr; --count) p = skip_field(p);
  return p;
}

// The line at `start`: the byte after its line feed with `*record` set, or
// null when the general road must read it.
const unsigned char *read_scaled_line(const unsigned char *const start, const ScaledLines &lines,
                                      PointRecord *record) {
  const unsigned char *p = start;
  while (is_blank(*p)) ++p;  // right-aligned columns
  p = skip_fields(p, lines.x_column - 1);
  if (p == nullptr || (p = read_scaled_coordinate(p, lines, &record->x)) == nullptr ||
      (p = next_field(p)) == nullptr)
    return nullptr;
  p = skip_fields(p, lines.y_column - lines.x_column - 1);
  if (p == nullptr || (p = read_scaled_coordinate(p, lines, &record->y)) == nullptr ||
      static_cast<std::size_t>(p - start) > line_capacity || (p = past_number(p)) == nullptr)
    return nullptr;
  record->third = 0.0;
  return skip_to_next_line(p);
}

}  // namespace

std::size_t read_fast_scaled_points(InputStream *in, std::size_t stop, const ScaledLines &lines,
                                    PointRecord *records, std::size_t capacity) {
  const unsigned char *p = in->buffer + in->position;
  const unsigned char *const stop_at = in->buffer + stop;
  std::size_t count = 0;
  const unsigned char *end;
  while (count < capacity && p < stop_at &&
         (end = read_scaled_line(p, lines, &records[count])) != nullptr) {
    p = end;
    ++count;
  }
  in->position = static_cast<std::size_t>(p - in->buffer);
  in->line_number += count;
  return count;
}
