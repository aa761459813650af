#include "input/numbers/size_cells.h"

#include "input/numbers/unit_scaling.h"
#include "input/numbers/unit_words.h"

namespace {

__extension__ typedef unsigned __int128 u128;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr int max_digits = 18;  // significant digits kept: 10^18 < 2^63

}  // namespace

SizeCell read_size_cell(const char *text, std::size_t length, LengthUnit unit, bool decimal_comma,
                        std::int64_t *nanometres) {
  const char *p = text;
  const char *const end = text + length;
  while (p != end && (is_blank(*p) || *p == '"')) ++p;
  if (p == end) return SizeCell::empty;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The digits: leading zeros left out, the decimals counted, trailing
  // zeros of the fraction left out once the number ends.
  std::uint64_t digits = 0;
  int significant = 0, decimals = 0, pending_zeros = 0;
  bool point = false, any_digit = false, too_long = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (c == '.' || (decimal_comma && c == ',')) {
      if (point) return SizeCell::no_decimal;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any_digit = true;
    if (point) ++decimals;
    if (c == '0' && point) {
      ++pending_zeros;  // counts only if a digit not zero follows
      continue;
    }
    if (c == '0' && significant == 0) continue;
    // Zeros held back are part of the number after all.
    for (; pending_zeros > 0; --pending_zeros) {
      if (++significant > max_digits) too_long = true;
      digits *= too_long ? 1 : 10;
    }
    if (++significant > max_digits) too_long = true;
    if (!too_long) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (!any_digit) return SizeCell::no_decimal;
  decimals -= pending_zeros;
  LengthUnit said = unit;
  if (read_number_tail(p, end, &said) == NumberTail::other_text) return SizeCell::no_decimal;
  if (negative || digits == 0) return SizeCell::not_positive;
  if (too_long) return point && decimals > 0 ? SizeCell::too_precise : SizeCell::too_large;
  // nanometres = digits * factor * 10^(power - decimals), a whole number.
  // The unit as a multiple of a power of ten of nanometres.
  const UnitSize size = unit_size(said, CoordinateUnit::nanometre);
  u128 value = static_cast<u128>(digits) * size.factor;
  int shift = size.power_of_ten - decimals;
  for (; shift > 0; --shift) {
    value *= 10;
    if (value > static_cast<u128>(max_size_nanometres)) return SizeCell::too_large;
  }
  for (; shift < 0; ++shift) {
    if (value % 10 != 0) return SizeCell::too_precise;
    value /= 10;
  }
  if (value > static_cast<u128>(max_size_nanometres)) return SizeCell::too_large;
  *nanometres = static_cast<std::int64_t>(value);
  return SizeCell::ok;
}
