// Fuzzes number reading and scaling. Input: the text of one field. Checks
// that read_number and the scanner agree, that decimal_to_plot_units equals
// to_plot_units(decimal_to_double(...)), and, on x86-64, that both agree
// with a slow reference: glibc's strtold, which rounds the decimal exactly
// to the 64-bit significand of the x87 extended format, and the x87 unit
// itself for the addition and the multiplication. Each input also yields a
// decimal at or next to a halfway point between two plot units.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/numbers/exact_conversion.h"
#include "input/numbers/number_text.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
constexpr bool have_reference = true;

// Decimal exponents within which strtold's result is a normal x87 number
// and so carries the full 64-bit significand.
constexpr std::int64_t reference_exponent_limit = 4900;

double reference_double(const DecimalNumber &number) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%" PRIu64 "e%" PRId64, number.negative ? "-" : "",
                number.digits, number.exponent);
  const long double extended = std::strtold(text, nullptr);
  const long double magnitude = std::fabs(extended);
  if (magnitude >= 0x1p1024L) return number.negative ? -HUGE_VAL : HUGE_VAL;
  if (magnitude >= 0x1p1023L) {
    // Cut toward zero: the nearest double, one step down if it is above.
    double cut = static_cast<double>(magnitude);
    if (std::isinf(cut) || static_cast<long double>(cut) > magnitude)
      cut = std::nextafter(cut, 0.0);
    return number.negative ? -cut : cut;
  }
  return static_cast<double>(extended);
}

// floor((mm + 0.00005) * 10000), each step rounded to 64 bits by the x87.
bool reference_plot_units(double mm, std::int32_t *units) {
  if (!std::isfinite(mm)) return false;
  const volatile long double sum = static_cast<long double>(mm) + static_cast<long double>(0.00005);
  const volatile long double product = sum * 10000.0L;
  const long double whole = std::floor(product);
  if (whole < -2147483648.0L || whole > 2147483647.0L) return false;
  *units = static_cast<std::int32_t>(whole);
  return true;
}
#else
constexpr bool have_reference = false;
#endif

void check_text(const std::string &text) {
  const ScannedNumber scanned = scan_number(text.c_str());
  const double read = read_number(text.c_str());
  if (scanned.kind == NumberKind::not_a_number) {
    require(std::isnan(read) && std::signbit(read) == scanned.negative);
    return;
  }
  if (scanned.kind == NumberKind::infinity) {
    require(read == (scanned.negative ? -HUGE_VAL : HUGE_VAL));
    return;
  }
  const DecimalNumber decimal = scanned.decimal;
  require(decimal.digits < 10000000000000000000u);
  require(decimal.negative == scanned.negative);
  const double value = decimal_to_double(decimal);
  require(bits_of(value) == bits_of(read));

  std::int32_t direct_units = 0, double_units = 0;
  const PlotUnitsResult direct = decimal_to_plot_units(decimal, &direct_units);
  const PlotUnitsResult through_double = to_plot_units(value, &double_units);
  require(direct == through_double);
  if (direct == PlotUnitsResult::ok) require(direct_units == double_units);

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
  if (have_reference && decimal.exponent > -reference_exponent_limit &&
      decimal.exponent < reference_exponent_limit) {
    require(bits_of(reference_double(decimal)) == bits_of(value));
    std::int32_t reference_units = 0;
    const bool fits = reference_plot_units(value, &reference_units);
    require(fits == (direct == PlotUnitsResult::ok));
    if (fits) require(reference_units == direct_units);
  } else if (decimal.exponent <= -reference_exponent_limit) {
    require(value == 0.0 && std::signbit(value) == decimal.negative);
  }
#endif
}

// A decimal at or next to the halfway point between two plot units, where
// the rounding is hardest: the first four bytes pick the plot unit, the
// fifth how far from the half the decimal lies.
std::string near_halfway(const std::uint8_t *data) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | data[i];
  const std::int64_t units = static_cast<std::int32_t>(bits);
  const std::uint64_t magnitude = static_cast<std::uint64_t>(units < 0 ? -units : units);
  char text[96];
  const char *const tails[] = {"", "0000000001", "000000000000000000001"};
  const char *const below[] = {"49999999999", "4999999999999999999999"};
  const unsigned choice = data[4] % 5;
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%04" PRIu64 "%s%s", units < 0 ? "-" : "",
                magnitude / 10000, magnitude % 10000, choice < 3 ? "5" : below[choice - 3],
                choice < 3 ? tails[choice] : "");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  check_text(std::string(reinterpret_cast<const char *>(data), size));
  if (size >= 5) check_text(near_halfway(data));
  return 0;
}
