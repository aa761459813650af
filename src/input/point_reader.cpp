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
  in->buffer[got] = 0;
  // Editors on Windows start UTF-8 text with a byte-order mark: it is no
  // part of the first point.
  if (in->blocks_read == 0 && got >= 3 && in->buffer[0] == 0xEF && in->buffer[1] == 0xBB &&
      in->buffer[2] == 0xBF)
    in->position = 3;
  ++in->blocks_read;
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

PlotUnitsResult coordinate_units(const ScannedNumber &number, std::int32_t *units) {
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  // A written number too large even for a double (1e400) is a coordinate
  // out of range, not something that is no number.
  const PlotUnitsResult result = decimal_to_plot_units(number.decimal, units);
  return result == PlotUnitsResult::not_finite ? PlotUnitsResult::out_of_range : result;
}

// A coordinate in the units `reading` gives: millimetres to plot units by
// the rule of the default file, anything else by exact decimal scaling.
PlotUnitsResult coordinate_as(const ScannedNumber &number, const PointReading &reading,
                              std::int32_t *units) {
  if (reading.unit == LengthUnit::millimetre && reading.coordinate_unit == CoordinateUnit::plot_unit)
    return coordinate_units(number, units);
  if (number.kind != NumberKind::finite) return PlotUnitsResult::not_finite;
  return scale_decimal(number.decimal, reading.unit, reading.coordinate_unit, units);
}

// The usual lines, read in one pass straight from the block: an optional
// sign and digits with or without a decimal point (a "plain number", of
// which the first 19 significant digits are kept, as the general road keeps
// them); X and Y, and optionally the third value, apart by runs of spaces
// or tabs; optional blanks after the last one; a line end of LF or CR LF.
// Such a line has exactly the fields and numbers that the general road
// finds: no carriage return inside it, no NUL, Ctrl-Z, quotes, commas or
// semicolons, no exponent, INF or NAN, and it is never longer than a line
// may be. Anything else, and a line that runs past the block, is left to
// the general road.

struct PlainNumber {
  std::uint64_t digits;
  std::int64_t exponent;
  bool negative;
};

bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// Space, tab, CR or LF: what may follow a plain number.
bool ends_field(unsigned char c) {
  constexpr std::uint64_t enders = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                   (std::uint64_t{1} << '\r') | (std::uint64_t{1} << '\n');
  return c <= ' ' && ((enders >> c) & 1) != 0;
}

// Eight bytes as a number whose lowest byte is the first in memory, on
// every platform.
std::uint64_t load_little_endian(const unsigned char *p) {
  std::uint64_t word = load_word(p);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 8; ++i, word >>= 8) reversed = (reversed << 8) | (word & 0xFF);
    word = reversed;
  }
  return word;
}

// The value of the eight bytes of `values`, each a digit value 0-9, the
// first (lowest) the most significant: pairs, fours and the eight are
// combined by one multiplication each, every lane at once.
std::uint64_t eight_digits_value(std::uint64_t values) {
  std::uint64_t v = ((values * (1 + (10 << 8))) >> 8) & 0x00FF00FF00FF00FFu;
  v = ((v * (1 + (100 << 16))) >> 16) & 0x0000FFFF0000FFFFu;
  return (v * (1 + (std::uint64_t{10000} << 32))) >> 32;
}

// The value of the first `count` (1 to 8) bytes of `values`, moved to the
// top of the word behind zero digits.
std::uint64_t digits_value(std::uint64_t values, unsigned count) {
  return eight_digits_value(values << (8 * (8 - count)));
}

// Flags, in the high half of their byte, the bytes of `values` (a word
// of bytes exclusive-ored with '0') that are not digits; no carry crosses
// a byte.
std::uint64_t non_digits(std::uint64_t values) {
  return (((values & every_byte(0x7F)) + every_byte(0x06)) | values) & every_byte(0xF0);
}

// Flags, in the high bit of its byte, the first byte of `values` (a word
// of bytes exclusive-ored with '0') that is not a digit, and maybe bytes
// after it (a byte from 0x8A up carries into the next), never a digit
// before it: a cheaper non_digits for finding the first.
std::uint64_t first_non_digits(std::uint64_t values) {
  return ((values + every_byte(0x76)) | values) & every_byte(0x80);
}

// Adds the digits at p to `*digits` while fewer than 19 are kept, eight at
// a time while a whole word of them fits; returns where it stopped.
inline const unsigned char *keep_digits(const unsigned char *p, std::uint64_t *digits,
                                        std::ptrdiff_t *kept) {
  std::uint64_t value = *digits;
  std::ptrdiff_t count = *kept;
  while (count <= 19 - 8) {
    const std::uint64_t values = load_little_endian(p) ^ every_byte('0');
    if (non_digits(values) != 0) break;
    value = value * 100000000 + eight_digits_value(values);
    p += 8;
    count += 8;
  }
  unsigned d;
  while (count < 19 && (d = static_cast<unsigned>(*p) - '0') < 10) {
    value = value * 10 + d;
    ++p;
    ++count;
  }
  *digits = value;
  *kept = count;
  return p;
}

// The byte after the digits at p, a word at a time.
inline const unsigned char *skip_digits(const unsigned char *p) {
  for (;;) {
    const std::uint64_t flags = non_digits(load_little_endian(p) ^ every_byte('0'));
    if (flags != 0) return p + std::countr_zero(flags) / 8;
    p += 8;
  }
}

// read_plain_number for numbers of a word or more. Only the first 19
// significant digits are kept; later ones still move the point.
const unsigned char *read_long_plain_number(const unsigned char *p, bool negative,
                                            PlainNumber *number) {
  const unsigned char *const first = p;
  while (*p == '0') ++p;  // leading zeros are not significant
  std::uint64_t digits = 0;
  std::ptrdiff_t kept = 0;
  p = keep_digits(p, &digits, &kept);
  const unsigned char *const dropped = p;
  while (static_cast<unsigned>(*p) - '0' < 10) ++p;
  std::int64_t exponent = p - dropped;  // dropped whole digits move the point
  bool any_digit = p != first;
  if (*p == '.') {
    const unsigned char *const fraction = ++p;
    if (kept == 0) {
      for (; *p == '0'; ++p) --exponent;
    }
    const std::ptrdiff_t kept_before = kept;
    p = keep_digits(p, &digits, &kept);
    exponent -= kept - kept_before;
    p = skip_digits(p);
    any_digit = any_digit || p != fraction;
  }
  if (!any_digit || !ends_field(*p)) return nullptr;
  *number = {digits, digits == 0 ? 0 : exponent, negative};
  return p;
}

// A plain number that runs past its first word with the decimal point in
// it, in its usual shape: a coordinate written with all the digits of a
// double, "259.13835000000000009395", at least 19 digits, the first not 0,
// all 19 kept ones within four words of the number's start. `p` is its
// first byte after the sign, `values` the word there exclusive-ored with
// '0', `whole` the place of the point; the bytes after the point up to p[8]
// are known digits. Returns the byte after the number with `*number` set,
// as read_long_plain_number would, but leaves it to the caller to check
// that the number ends its field; null when the number is not of that
// shape, and read_long_plain_number must decide.
//
// It is read in a fixed number of steps. With the point squeezed out, the
// text becomes S (S[i] = p[i] before the point, p[i + 1] after it):
// S[0..18] are the kept digits, combined eight, eight and three at a time,
// and the first non-digit from S[19] on ends the number.
// The kept digits of a long number as three words of digit values, the
// first digit in the lowest byte: S[0..7], S[8..15] and S[16..23] (of
// which S[16..18] are kept digits).
struct LongNumberWords {
  std::uint64_t first;
  std::uint64_t second;
  std::uint64_t third;
};

// The shape check of read_usual_long_number: the byte after the number, or
// null, with `*words` set.
inline const unsigned char *usual_long_number_words(const unsigned char *p, unsigned whole,
                                                    std::uint64_t values, LongNumberWords *words) {
  // The first byte a digit 1-9: whole digits and no leading zero.
  if ((values & 0xFF) - 1 >= 9) return nullptr;
  // Each word is read only once those before it are known digits, which
  // keeps every read within a word of the text.
  const std::uint64_t second = load_little_endian(p + 9) ^ every_byte('0');  // S[8..15]
  if (first_non_digits(second) != 0) return nullptr;
  const std::uint64_t third = load_little_endian(p + 17) ^ every_byte('0');  // S[16..23]
  const std::uint64_t third_flags = first_non_digits(third);
  if ((third_flags & 0xFFFFFF) != 0) return nullptr;
  // The first non-digit from S[19] on ends the number; one in S[24..31]
  // takes another word, a number of 32 digits or more the general way.
  const unsigned char *end = p + 17;
  std::uint64_t end_flags = third_flags;
  if (third_flags == 0) {
    end = p + 25;
    end_flags = first_non_digits(load_little_endian(end) ^ every_byte('0'));
    if (end_flags == 0) return nullptr;
  }
  end += std::countr_zero(end_flags) / 8;
  const std::uint64_t from_point = ~std::uint64_t{0} << (8 * whole);
  const std::uint64_t shifted = load_little_endian(p + 1) ^ every_byte('0');
  *words = {values ^ ((values ^ shifted) & from_point), second, third};
  return end;
}

inline const unsigned char *read_usual_long_number(const unsigned char *p, unsigned whole,
                                                   std::uint64_t values, bool negative,
                                                   PlainNumber *number) {
  LongNumberWords words;
  const unsigned char *const end = usual_long_number_words(p, whole, values, &words);
  if (end == nullptr) return nullptr;
  const std::uint64_t digits =
      (eight_digits_value(words.first) * 100000000 + eight_digits_value(words.second)) * 1000 +
      digits_value(words.third, 3);
  *number = {digits, static_cast<std::int64_t>(whole) - 19, negative};
  return end;
}

// Reads a plain number at p; returns the byte after it, or null when the
// text there is not one, or when what follows would make it something else.
// A number that fits one word with its decimal point (the usual
// coordinate) is taken in one step: the digits become values 0-9 by an
// exclusive or, every other byte is flagged, and the point is squeezed out
// before the digits are combined.
inline const unsigned char *read_plain_number(const unsigned char *p, PlainNumber *number) {
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const std::uint64_t word = load_little_endian(p);
  const std::uint64_t values = word ^ every_byte('0');
  const std::uint64_t flags = non_digits(values);
  if (flags == 0) return read_long_plain_number(p, negative, number);
  const unsigned whole = static_cast<unsigned>(std::countr_zero(flags)) / 8;
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;
  if (((word >> (8 * whole)) & 0xFF) != '.') {
    if (whole == 0) return nullptr;
    digits = digits_value(values, whole);
    p += whole;
  } else {
    // The flags of the bytes after the point; none means the decimals run
    // to the end of the word, and the byte after it must end them.
    const std::uint64_t after_point = whole == 7 ? 0 : flags >> (8 * whole + 8);
    unsigned decimals = 7 - whole;
    if (after_point != 0) {
      decimals = static_cast<unsigned>(std::countr_zero(after_point)) / 8;
    } else if (static_cast<unsigned>(p[8]) - '0' < 10) {
      const unsigned char *const end = read_usual_long_number(p, whole, values, negative, number);
      if (end == nullptr) return read_long_plain_number(p, negative, number);
      return ends_field(*end) ? end : nullptr;
    }
    const unsigned count = whole + decimals;
    if (count == 0) return nullptr;
    const std::uint64_t below_point = (std::uint64_t{1} << (8 * whole)) - 1;
    const std::uint64_t squeezed = (values & below_point) | ((values >> 8) & ~below_point);
    digits = digits_value(squeezed, count);
    exponent = -static_cast<std::int64_t>(decimals);
    p += count + 1;
  }
  // The number must end its field.
  if (!ends_field(*p)) return nullptr;
  *number = {digits, digits == 0 ? 0 : exponent, negative};
  return p;
}

bool plain_units(const PlainNumber &number, std::int32_t *units) {
  return whole_plot_units(number.digits, number.exponent, number.negative, units) ||
         decimal_to_plot_units({number.digits, number.exponent, number.negative}, units) ==
             PlotUnitsResult::ok;
}

// Other plain numbers, kept out of line so that the usual shape stays short.
[[gnu::noinline]] const unsigned char *read_other_coordinate(const unsigned char *p,
                                                             std::int32_t *units) {
  PlainNumber number;
  const unsigned char *const end = read_plain_number(p, &number);
  return end != nullptr && plain_units(number, units) ? end : nullptr;
}

// A number whose decimals run past its first word, handed over with what
// that word told (see read_usual_long_number); `start` is its sign.
[[gnu::noinline]] const unsigned char *read_long_coordinate(const unsigned char *start,
                                                            const unsigned char *p, unsigned whole,
                                                            std::uint64_t values, bool negative,
                                                            std::int32_t *units) {
  PlainNumber number;
  const unsigned char *const end = read_usual_long_number(p, whole, values, negative, &number);
  if (end == nullptr) return read_other_coordinate(start, units);
  return plain_units(number, units) ? end : nullptr;
}

// The roads out of line, writing to a variable of their own that is
// copied back, so that the caller's units can stay in a register.
inline const unsigned char *read_other_coordinate_apart(const unsigned char *start,
                                                        std::int32_t *units) {
  std::int32_t own = 0;
  const unsigned char *const end = read_other_coordinate(start, &own);
  *units = own;
  return end;
}

inline const unsigned char *read_long_coordinate_apart(const unsigned char *start,
                                                       const unsigned char *p, unsigned whole,
                                                       std::uint64_t values, bool negative,
                                                       std::int32_t *units) {
  std::int32_t own = 0;
  const unsigned char *const end = read_long_coordinate(start, p, whole, values, negative, &own);
  *units = own;
  return end;
}

// A coordinate in plot units; the caller checks what follows it. The usual
// shape, at most four whole digits and four decimals, is read straight as
// its number N of plot units: with at most four decimals the value is
// N / 10^4, which converts to exactly N (see whole_plot_units). N's digits
// are the whole digits and the decimals padded to four: they are placed
// around the middle of one word, where the point would be, and combined
// once; `*digits` gets them as characters (see PointRecord), the other
// roads leave it. A number whose decimals run past the first word is
// handed to read_long_coordinate with that word; other plain numbers go
// through read_other_coordinate.
inline const unsigned char *read_plain_coordinate(const unsigned char *const start,
                                                  std::int32_t *units, std::uint64_t *digits) {
  const unsigned sign = *start;
  const bool negative = sign == '-';
  const unsigned char *p = start + (((sign - '+') & ~2u) == 0);  // '+' or '-', two apart
  const std::uint64_t word = load_little_endian(p);
  const std::uint64_t values = word ^ every_byte('0');
  const std::uint64_t flags = non_digits(values);
  if (flags == 0) return read_other_coordinate_apart(start, units);
  const unsigned whole = static_cast<unsigned>(std::countr_zero(flags)) / 8;
  if (whole > 4) return read_other_coordinate_apart(start, units);
  // The whole digits end at byte 3, the decimals start at byte 4.
  std::uint64_t placed = (values << (8 * (4 - whole))) & 0xFFFFFFFFu;
  if (p[whole] == '.') {
    const std::uint64_t after_point = flags >> (8 * whole + 8);
    unsigned decimals = 7 - whole;
    if (after_point != 0) {
      decimals = static_cast<unsigned>(std::countr_zero(after_point)) / 8;
    } else if (static_cast<unsigned>(p[8]) - '0' < 10) {
      return read_long_coordinate_apart(start, p, whole, values, negative, units);
    }
    if (decimals > 4 || whole + decimals == 0) return read_other_coordinate_apart(start, units);
    const std::uint64_t decimal_bytes = values >> (8 * whole) >> 8 << 32;
    placed |= decimal_bytes & (((std::uint64_t{1} << (8 * decimals)) - 1) << 32);
    p += whole + decimals + 1;
  } else if (whole == 0) {
    return read_other_coordinate_apart(start, units);
  } else {
    p += whole;
  }
  *digits = placed | every_byte('0');
  const auto magnitude = static_cast<std::int32_t>(eight_digits_value(placed));
  const std::int32_t minus = -static_cast<std::int32_t>(negative);  // all ones or 0
  *units = (magnitude ^ minus) - minus;
  return p;
}

// The eight digit values of `values` (the most significant in the lowest
// byte) read as a number and plus one, in the same form; 0 when that is
// 10^8, which takes nine digits. The last digit that is not a 9 goes up
// by one and the 9s after it become 0s.
inline std::uint64_t digit_values_plus_one(std::uint64_t values) {
  const std::uint64_t not_nines = values ^ every_byte(9);  // a zero byte for each 9
  if (not_nines == 0) return 0;
  const int last = (63 - std::countl_zero(not_nines)) & ~7;  // lowest bit of its byte
  return (values & (~std::uint64_t{0} >> (56 - last))) + (std::uint64_t{1} << last);
}

// Whether the number at `start` runs past its first word with the decimal
// point in it, the shape read_usual_long_number takes; sets `*negative` to
// its sign, `*p` to its first byte after the sign, `*values` to the word
// there exclusive-ored with '0' and `*whole` to the place of the point.
[[gnu::always_inline]] inline bool runs_past_first_word(const unsigned char *start,
                                                        bool *negative, const unsigned char **p,
                                                        std::uint64_t *values, unsigned *whole) {
  const unsigned sign = *start;
  *negative = sign == '-';
  *p = start + (*negative || sign == '+');
  *values = load_little_endian(*p) ^ every_byte('0');
  // A flag after the point is a non-digit there: the point carries nothing.
  const std::uint64_t flags = first_non_digits(*values);
  if (flags == 0) return false;
  *whole = static_cast<unsigned>(std::countr_zero(flags)) / 8;
  return (*p)[*whole] == '.' && (flags >> (8 * *whole) >> 8) == 0 &&
         static_cast<unsigned>((*p)[8]) - '0' < 10;
}

// For the coordinates of other shapes in a run of long ones.
[[gnu::noinline]] const unsigned char *read_plain_coordinate_out_of_line(
    const unsigned char *start, std::int32_t *units, std::uint64_t *digits) {
  return read_plain_coordinate(start, units, digits);
}

// A long coordinate of `whole` (1 to 4) whole digits, its point at
// p[whole], scaled from its digits (see read_long_first_coordinate).
template <unsigned whole>
[[gnu::always_inline]] inline const unsigned char *read_long_units(
    const unsigned char *start, const unsigned char *p, std::uint64_t values, bool negative,
    std::int32_t *units, std::uint64_t *digits) {
  LongNumberWords words;
  const unsigned char *const end = usual_long_number_words(p, whole, values, &words);
  if (end == nullptr) return read_long_coordinate_apart(start, p, whole, values, negative, units);
  // The 19 kept digits are those of q, the whole digits and four decimals
  // (the plot units the value holds whole, below 10^8), then the 15 - whole
  // of r: the value is q + r / 10^(15 - whole) units. leading_fraction_
  // plot_units takes r's first eight digits and whether the rest are 0s.
  const std::uint64_t leading = words.first << (8 * (4 - whole));  // q's, zeros in front
  const std::uint64_t top =
      (words.first >> (8 * whole + 24) >> 8) | (words.second << (8 * (4 - whole)));
  const bool rest_zero =
      (words.second >> (8 * whole + 24) >> 8) == 0 && (words.third & 0xFFFFFF) == 0;
  // A tie's digits, 5 and seven 0s, need no combining.
  const std::uint64_t top_value = top == 5 ? 50000000 : eight_digits_value(top);
  bool up;
  if (!leading_fraction_plot_units(eight_digits_value(leading), top_value, rest_zero, negative,
                                   units, &up))
    return read_long_coordinate_apart(start, p, whole, values, negative, units);
  // The digits of the magnitude, q's or q + 1's: a last digit of 9 that
  // goes up carries (and 99999999 + 1 has nine digits, left to the writer).
  std::uint64_t text = leading + (std::uint64_t{up} << 56);
  if ((text >> 56) > 9) {
    text = digit_values_plus_one(leading);
    if (text == 0) return end;
  }
  *digits = text | every_byte('0');
  return end;
}

// read_plain_coordinate for a run of long coordinates: their shape is read
// first and inline, any other coordinate out of line. (A long number that
// read_usual_long_number does not take is one read_plain_coordinate would
// hand to read_other_coordinate.) The usual ones, with at most four whole
// digits, are scaled from their digits inline and hand over the digits of
// their magnitude (see PointRecord); read_long_coordinate takes the others.
[[gnu::always_inline]] inline const unsigned char *read_long_first_coordinate(
    const unsigned char *start, std::int32_t *units, std::uint64_t *digits) {
  bool negative;
  const unsigned char *p;
  std::uint64_t values;
  unsigned whole;
  if (!runs_past_first_word(start, &negative, &p, &values, &whole)) {
    // Into variables of its own, as read_other_coordinate_apart.
    std::int32_t other_units = 0;
    std::uint64_t other_digits = 0;
    const unsigned char *const other_end =
        read_plain_coordinate_out_of_line(start, &other_units, &other_digits);
    *units = other_units;
    *digits = other_digits;
    return other_end;
  }
  // One copy for each place of the point, so that every shift is fixed.
  switch (whole) {
    case 1: return read_long_units<1>(start, p, values, negative, units, digits);
    case 2: return read_long_units<2>(start, p, values, negative, units, digits);
    case 3: return read_long_units<3>(start, p, values, negative, units, digits);
    case 4: return read_long_units<4>(start, p, values, negative, units, digits);
    default: return read_long_coordinate_apart(start, p, whole, values, negative, units);
  }
}

// The usual line at `start`, read in one pass: returns the byte after its
// line feed, or null when the line is not of the usual shape.
// With `long_first`, the coordinates are read by read_long_first_coordinate.
template <bool long_first>
[[gnu::always_inline]] inline const unsigned char *read_plain_line(
    const unsigned char *const start, bool with_third, PointRecord *record) {
  std::int32_t x = 0, y = 0;
  std::uint64_t x_digits = 0, y_digits = 0;
  const auto read_coordinate = long_first ? read_long_first_coordinate : read_plain_coordinate;
  const unsigned char *p = read_coordinate(start, &x, &x_digits);
  if (p == nullptr || !is_blank_or_tab(*p)) return nullptr;
  do ++p;
  while (is_blank_or_tab(*p));
  p = read_coordinate(p, &y, &y_digits);
  if (p == nullptr || static_cast<std::size_t>(p - start) > line_capacity) return nullptr;
  if (with_third) {
    PlainNumber third{0, 0, false};
    if (!ends_field(*p)) return nullptr;
    while (is_blank_or_tab(*p)) ++p;
    if (*p != '\r' && *p != '\n') {
      p = read_plain_number(p, &third);
      if (p == nullptr) return nullptr;
      while (is_blank_or_tab(*p)) ++p;
    }
    const unsigned char *const line_end = p;
    if (*p == '\r') ++p;
    if (*p != '\n' || static_cast<std::size_t>(line_end - start) > line_capacity) return nullptr;
    if (!whole_number_double(third.digits, third.exponent, third.negative, &record->third))
      record->third = decimal_to_double({third.digits, third.exponent, third.negative});
  } else {
    // Nothing after Y changes X and Y once Y has ended: carriage returns
    // are dropped, so Y ends only at a blank or the line feed after them.
    while (*p == '\r') ++p;
    if (*p != ' ' && *p != '\t' && *p != '\n') return nullptr;
    // Then skip to the line feed, a word at a time over ordinary bytes. A
    // carriage return or another control byte is passed; a NUL (in the
    // text, or the one after the block) and a Ctrl-Z are left to the
    // general road.
    for (;;) {
      const std::uint64_t controls = control_bytes(load_word(p));
      if (controls == 0) {
        p += 8;
        continue;
      }
      p += first_flagged_byte(controls);
      if (*p == line_feed) break;
      if (*p == carriage_return && p[1] == line_feed) {
        ++p;
        break;
      }
      if (*p == 0 || *p == end_of_text) return nullptr;
      ++p;
    }
    record->third = 0.0;
  }
  record->x = x;
  record->y = y;
  record->x_digits = x_digits;
  record->y_digits = y_digits;
  return p + 1;
}

// Reads up to `capacity` usual lines that start at p and before `stop_at`
// into `records`; returns the byte after the last one read. Each loop is a
// function of its own, so that none weighs on the others' registers.
template <bool with_third, bool long_first>
[[gnu::noinline]] const unsigned char *read_plain_run(const unsigned char *p, const unsigned char *stop_at,
                                    PointRecord *records, std::size_t capacity,
                                    std::size_t *count) {
  std::size_t n = 0;
  const unsigned char *end;
  while (n < capacity && p < stop_at &&
         (end = read_plain_line<long_first>(p, with_third, &records[n])) != nullptr) {
    p = end;
    ++n;
  }
  *count = n;
  return p;
}

}  // namespace

std::size_t read_plain_points_at(const InputStream *in, std::size_t *position, std::size_t stop,
                                 bool with_third, PointRecord *records, std::size_t capacity) {
  const unsigned char *p = in->buffer + *position;
  const unsigned char *const stop_at = in->buffer + stop;
  std::size_t count = 0;
  // One loop for each value of with_third, each with the line read inline.
  // A batch whose first coordinate is long tries that shape first; either
  // way reads every line alike.
  bool negative;
  const unsigned char *number;
  std::uint64_t values;
  unsigned whole;
  const bool long_first = runs_past_first_word(p, &negative, &number, &values, &whole);
  if (with_third) {
    p = long_first ? read_plain_run<true, true>(p, stop_at, records, capacity, &count)
                   : read_plain_run<true, false>(p, stop_at, records, capacity, &count);
  } else {
    p = long_first ? read_plain_run<false, true>(p, stop_at, records, capacity, &count)
                   : read_plain_run<false, false>(p, stop_at, records, capacity, &count);
  }
  *position = static_cast<std::size_t>(p - in->buffer);
  return count;
}

std::size_t read_plain_points(InputStream *in, std::size_t stop, bool with_third,
                              PointRecord *records, std::size_t capacity) {
  const std::size_t count =
      read_plain_points_at(in, &in->position, stop, with_third, records, capacity);
  in->line_number += count;
  return count;
}

std::size_t next_line_start(const InputStream *in, std::size_t offset) {
  if (offset >= in->length) return in->length;
  const void *const feed = std::memchr(in->buffer + offset, line_feed, in->length - offset);
  if (feed == nullptr) return in->length;
  return static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - in->buffer) + 1;
}

const char *scan_plain_number(const char *text, DecimalNumber *number) {
  PlainNumber plain;
  const unsigned char *const end =
      read_plain_number(reinterpret_cast<const unsigned char *>(text), &plain);
  if (end == nullptr) return nullptr;
  *number = {plain.digits, plain.exponent, plain.negative};
  return text + (end - reinterpret_cast<const unsigned char *>(text));
}

void start_input(InputStream *in, std::FILE *file) {
  in->file = file;
  in->position = 0;
  in->length = 0;
  // Words are read up to 7 bytes past the end of a block: all of them must
  // hold some value.
  std::memset(in->buffer, 0, sizeof in->buffer);
  in->ended = false;
  in->error = 0;
  in->line_number = 0;
  in->blocks_read = 0;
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
  const PointReading reading{x_column,        y_column, third_column, LengthUnit::millimetre,
                             CoordinateUnit::plot_unit, false};
  return read_point_as(line, field, reading, record);
}

PointFault read_point_as(const char *line, char *field, const PointReading &reading,
                         PointRecord *record) {
  // One walk over the line. A field is read where it stands: a number never
  // holds white space, separators or quotes, so the number at the start of
  // the field in the line is the number at the start of its copy. Only a
  // field with quotes in it, whose text is not what stands in the line, is
  // copied. Fields the line does not have are empty and read as 0.
  record->x = 0;
  record->y = 0;
  record->third = 0.0;
  record->x_digits = 0;
  record->y_digits = 0;
  const std::int32_t x_column = reading.x_column, y_column = reading.y_column,
                     third_column = reading.third_column;
  PlotUnitsResult x = PlotUnitsResult::ok, y = PlotUnitsResult::ok;
  bool x_number = false, y_number = false;
  std::int32_t last = x_column > y_column ? x_column : y_column;
  if (third_column > last) last = third_column;
  const char *p = FirstLineField(line);
  for (std::int32_t n = 1; n <= last && *p != '\0'; ++n) {
    bool quoted = false;
    if (n != x_column && n != y_column && n != third_column) {
      p = NextLineField(p, &quoted);
      continue;
    }
    const char *text = p;
    const char *number_end = p;
    ScannedNumber number = scan_number_at(p, &number_end);
    p = NextLineField(number_end, &quoted);
    if (quoted) {
      CopyLineField(line, n, field, line_buffer_size);
      text = field;
      number = scan_number(field);
    }
    if (n == x_column) {
      x_number = !reading.numbers_required || starts_with_number(text);
      x = coordinate_as(number, reading, &record->x);
    }
    if (n == y_column) {
      y_number = !reading.numbers_required || starts_with_number(text);
      y = coordinate_as(number, reading, &record->y);
    }
    if (n == third_column) record->third = number_value(number);
  }
  if (reading.numbers_required) {
    if (!x_number) return PointFault::x_no_number;
    if (!y_number) return PointFault::y_no_number;
  }
  if (x != PlotUnitsResult::ok)
    return x == PlotUnitsResult::out_of_range ? PointFault::x_out_of_range : PointFault::x_not_finite;
  if (y != PlotUnitsResult::ok)
    return y == PlotUnitsResult::out_of_range ? PointFault::y_out_of_range : PointFault::y_not_finite;
  return PointFault::none;
}

bool next_point_by_line(InputStream *in, char *line, char *field, std::int32_t x_column,
                        std::int32_t y_column, std::int32_t third_column, PointRecord *record,
                        PointFault *fault) {
  next_point_line(in, line);
  if (line[0] == '\0') return false;
  *fault = read_point_record(line, field, x_column, y_column, third_column, record);
  return true;
}
