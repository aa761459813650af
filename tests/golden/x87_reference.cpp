// The reference from which the expected files of the golden corpus were
// made. It shares no code with xy2gerber and computes the coordinates the
// plain way, step by step on the x87 unit of an x86-64 Linux machine, whose
// long double has the 64-bit significand the conversion rules are written
// for:
//
//   decimal text -> long double, in one multiplication or division of its
//   (at most 19) significant digits by an exact power of ten;
//   -> double; then (long double)d + 0.00005, * 10000, floorl.
//
// Build and run it only on x86-64 Linux (see README.md in this folder):
//   g++ -std=c++20 -O1 -o x87_reference x87_reference.cpp
//   ./x87_reference LIST AP PHOTOPLOT TRACE
// writes the photoplot file for the point list LIST with aperture AP, and
// the trace lines of its points, as xy2gerber writes them with the trace on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64,
              "the reference needs the x87 80-bit long double");

namespace {

[[noreturn]] void fail(const char *what) {
  std::fprintf(stderr, "x87_reference: %s\n", what);
  std::exit(1);
}

// The lines of the list: CR dropped, Ctrl-Z ends the input, the first empty
// line ends the list.
std::vector<std::string> read_lines(const char *path) {
  std::FILE *file = std::fopen(path, "rb");
  if (file == nullptr) fail("cannot open the list");
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (int c; (c = std::fgetc(file)) != EOF && c != 0x1A;) {
    any = true;
    if (c == '\r') continue;
    if (c == '\n') {
      if (line.empty()) break;
      lines.push_back(line);
      line.clear();
      any = false;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  if (any && !line.empty()) lines.push_back(line);  // a last line without its line feed
  std::fclose(file);
  return lines;
}

// Fields split on white space, or on one comma or semicolon with white
// space around it. (The corpus uses no quotes.)
std::vector<std::string> split_fields(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  auto blank = [&](std::size_t at) {
    return at < line.size() && (line[at] == ' ' || (line[at] >= '\t' && line[at] <= '\r'));
  };
  while (blank(i)) ++i;
  while (i < line.size()) {
    std::string field;
    while (i < line.size() && !blank(i) && line[i] != ',' && line[i] != ';') field += line[i++];
    fields.push_back(field);
    while (blank(i)) ++i;
    if (i < line.size() && (line[i] == ',' || line[i] == ';')) {
      ++i;
      while (blank(i)) ++i;
      if (i == line.size()) fields.push_back("");
    }
  }
  return fields;
}

long double power_of_ten(int exponent) {
  // 10^27 is the largest power of ten a 64-bit significand holds exactly.
  if (exponent > 27) fail("the corpus needs a power of ten above 10^27");
  long double power = 1.0L;
  for (int i = 0; i < exponent; ++i) power *= 10.0L;
  return power;
}

// The number at the start of a field, as a long double rounded once.
long double read_value(const std::string &text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  bool signed_explicitly = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    signed_explicitly = true;
    ++i;
  }
  const long double sign = negative ? -1.0L : 1.0L;
  if (signed_explicitly && text.compare(i, 3, "INF") == 0) return sign * INFINITY;
  if (signed_explicitly && text.compare(i, 3, "NAN") == 0) return negative ? -NAN : NAN;
  std::uint64_t digits = 0;
  int kept = 0;
  int exponent = 0;
  bool seen_point = false;
  bool seen_digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    seen_digit = true;
    if (kept == 0 && c == '0') {
      if (seen_point) --exponent;
      continue;
    }
    if (kept < 19) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept;
      if (seen_point) --exponent;
    } else if (!seen_point) {
      ++exponent;  // a dropped digit before the point still shifts it
    }
  }
  if (!seen_digit) return sign * 0.0L;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      int written = 0;
      for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
        written = written * 10 + (text[j] - '0');
      exponent += exponent_negative ? -written : written;
    }
  }
  if (digits == 0) return sign * 0.0L;
  const long double whole = static_cast<long double>(digits);  // exact: below 10^19 < 2^64
  const long double value =
      exponent >= 0 ? whole * power_of_ten(exponent) : whole / power_of_ten(-exponent);
  return sign * value;
}

double read_double(const std::string &text) { return static_cast<double>(read_value(text)); }

std::int32_t plot_units(double mm) {
  if (!std::isfinite(mm)) fail("the corpus holds a coordinate that is not finite");
  volatile long double sum = static_cast<long double>(mm) + static_cast<long double>(0.00005);
  volatile long double product = sum * 10000.0L;
  const long double units = floorl(product);
  if (units < -2147483648.0L || units > 2147483647.0L) fail("a coordinate is out of range");
  return static_cast<std::int32_t>(units);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) fail("usage: x87_reference LIST AP PHOTOPLOT TRACE");
  std::FILE *plot = std::fopen(argv[3], "wb");
  std::FILE *trace = std::fopen(argv[4], "wb");
  if (plot == nullptr || trace == nullptr) fail("cannot create the outputs");
  std::fprintf(plot,
               "G75* \r\n%%MOMM*%%\r\n%%OFA0B0*%%\r\n%%FSLAX44Y44*%%\r\n%%IPPOS*%%\r\n%%LPD*%%\r\n"
               "%%LNCENTER*%%\r\n%%ADD10C,%s*%%\r\nD10*\r\n",
               argv[2]);
  for (const std::string &line : read_lines(argv[1])) {
    const std::vector<std::string> fields = split_fields(line);
    auto field = [&](std::size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
    const std::int32_t x = plot_units(read_double(field(1)));
    const std::int32_t y = plot_units(read_double(field(2)));
    const double third = read_double(field(3));
    std::fprintf(plot, "X%dY%dD02*X%dY%dD03*\r\n", x, y, x, y);
    // glibc prints the exact binary value rounded to six decimals, and
    // inf, -inf, nan and -nan.
    std::fprintf(trace, "%d : %d : %.6f\t=\tX%dY%dD02*X%dY%dD03*\r\n", x, y, third, x, y, x, y);
  }
  std::fprintf(plot, "%%M02*%%\r\n");
  std::fclose(plot);
  std::fclose(trace);
  return 0;
}
