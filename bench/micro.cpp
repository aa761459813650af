// Microbenchmarks of the per-point steps: splitting a line into fields,
// reading numbers, scaling millimetres to plot units, building a record,
// and formatting a flash line. (The fast road, read_fast_points, works on a
// whole input block; bench/run.sh measures it end to end.) Each works through a small table of the
// shapes a point list holds, so the branches see realistic variety.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "fields/fields.h"
#include "input/numbers/exact_conversion.h"
#include "input/numbers/number_text.h"
#include "input/point_reader.h"
#include "output/output_stream.h"
#include "output/plot_writer.h"
#include "reference_roads.h"

namespace {

// Field texts as board exports write them.
const char *const realistic_fields[] = {
    "123.4567", "-45.12", "0",      "499.999",  "-0.5",   "12",    "-250.0001", "3.25",
    "77.1",     "-310",   "0.0005", "-99.9999", "401.55", "8.875", "-17.02",    "260.3"};

// Halfway cases with 19 to 25 significant digits.
const char *const hard_fields[] = {"123.4567500000000000000",    "-45.1234500000000000001234",
                                   "0.00005000000000000000000",  "499.9999500000000000000",
                                   "-0.0003500000000000000000",  "12.0000500000000000000",
                                   "-250.000150000000000000987", "3.2500500000000000000"};

// Whole point lines of three blank-separated fields each, X, Y and a rotation, used by the
// benchmarks below that split lines or build records.
const char *const realistic_lines[] = {
    "123.4567 -45.12 90", "-310 0.0005 0",     "499.999 -0.5 180", "12 -250.0001 270",
    "3.25 77.1 45",       "-99.9999 401.55 0", "8.875 -17.02 90",  "260.3 -0.0005 12.5"};

// Gives a table's element count as a constant expression, so it can be passed as a template
// argument next to the table itself.
template <std::size_t N>
constexpr std::size_t count_of(const char *const (&)[N]) {
  return N;
}

// One entry is scanned per iteration; i wraps with a modulo, so consecutive iterations see
// different shapes, and DoNotOptimize keeps the result so the call is not removed.
template <const char *const *Table, std::size_t Count>
void scan_fields(benchmark::State &state) {
  std::size_t i = 0;
  for (auto _ : state) {
    ScannedNumber number = scan_number(Table[i]);
    benchmark::DoNotOptimize(number);
    i = (i + 1) % Count;
  }
}

void BM_scan_number_realistic(benchmark::State &state) {
  scan_fields<realistic_fields, count_of(realistic_fields)>(state);
}
BENCHMARK(BM_scan_number_realistic);

void BM_scan_number_hard(benchmark::State &state) {
  scan_fields<hard_fields, count_of(hard_fields)>(state);
}
BENCHMARK(BM_scan_number_hard);

// The direct road's reading of the same fields, each as it stands in a
// line: followed by a blank, with bytes after it that may be read.
void BM_scan_plain_number_hard(benchmark::State &state) {
  // The snprintf limit of 64 - 16 = 48 bytes leaves at least 16 bytes after each terminator; the
  // array is static, so those bytes are zero and stay readable past the text.
  static char texts[count_of(hard_fields)][64];
  for (std::size_t k = 0; k < count_of(hard_fields); ++k)
    std::snprintf(texts[k], sizeof texts[k] - 16, "%s ", hard_fields[k]);
  std::size_t i = 0;
  for (auto _ : state) {
    // Reset every iteration so that no result from the previous field carries into this one.
    DecimalNumber number{};
    benchmark::DoNotOptimize(scan_fast_number(texts[i], &number));
    benchmark::DoNotOptimize(number);
    i = (i + 1) % count_of(hard_fields);
  }
}
BENCHMARK(BM_scan_plain_number_hard);

// Also measures reporting where the number ended through end, which the plain scan does not do.
void BM_scan_number_at_realistic(benchmark::State &state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const char *end = nullptr;
    ScannedNumber number = scan_number_at(realistic_fields[i], &end);
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(end);
    i = (i + 1) % count_of(realistic_fields);
  }
}
BENCHMARK(BM_scan_number_at_realistic);

void BM_read_number(benchmark::State &state) {
  std::size_t i = 0;
  for (auto _ : state) {
    double value = read_number(realistic_fields[i]);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % count_of(realistic_fields);
  }
}
BENCHMARK(BM_read_number);

template <const char *const *Table, std::size_t Count>
void scale_decimals(benchmark::State &state) {
  // Scanning is done once, before the timed loop, so only the scaling of a decimal to plot units
  // is timed.
  DecimalNumber decimals[Count];
  for (std::size_t k = 0; k < Count; ++k) decimals[k] = scan_number(Table[k]).decimal;
  std::size_t i = 0;
  for (auto _ : state) {
    std::int32_t units = 0;
    PlotUnitsResult result = decimal_to_plot_units(decimals[i], &units);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(units);
    i = (i + 1) % Count;
  }
}

void BM_decimal_to_plot_units_realistic(benchmark::State &state) {
  scale_decimals<realistic_fields, count_of(realistic_fields)>(state);
}
BENCHMARK(BM_decimal_to_plot_units_realistic);

void BM_decimal_to_plot_units_hard(benchmark::State &state) {
  scale_decimals<hard_fields, count_of(hard_fields)>(state);
}
BENCHMARK(BM_decimal_to_plot_units_hard);

void BM_to_plot_units_from_double(benchmark::State &state) {
  // The doubles are read before the loop, so the timing covers only the conversion from a double,
  // for comparison with the decimal road above.
  double values[count_of(realistic_fields)];
  for (std::size_t k = 0; k < count_of(realistic_fields); ++k)
    values[k] = read_number(realistic_fields[k]);
  std::size_t i = 0;
  for (auto _ : state) {
    std::int32_t units = 0;
    PlotUnitsResult result = to_plot_units(values[i], &units);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(units);
    i = (i + 1) % count_of(realistic_fields);
  }
}
BENCHMARK(BM_to_plot_units_from_double);

void BM_copy_line_field(benchmark::State &state) {
  char field[line_buffer_size];
  std::size_t i = 0;
  for (auto _ : state) {
    // Copies fields 1, 2 and 3 of each line, one call per field.
    for (std::int32_t n = 1; n <= 3; ++n) {
      std::size_t length = CopyLineField(realistic_lines[i], n, field, sizeof field);
      benchmark::DoNotOptimize(length);
    }
    i = (i + 1) % count_of(realistic_lines);
  }
}
BENCHMARK(BM_copy_line_field);

void BM_walk_line_fields(benchmark::State &state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // The pointer starts at the first field and is advanced three times; quoted is written by each
    // call and kept alive along with the final pointer.
    const char *p = FirstLineField(realistic_lines[i]);
    bool quoted = false;
    for (int n = 1; n <= 3; ++n) p = NextLineField(p, &quoted);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(quoted);
    i = (i + 1) % count_of(realistic_lines);
  }
}
BENCHMARK(BM_walk_line_fields);

void BM_read_point_record(benchmark::State &state) {
  char field[line_buffer_size];
  // The buffer starts as an empty string before it is handed to read_point_record.
  field[0] = '\0';
  std::size_t i = 0;
  for (auto _ : state) {
    PointRecord record;
    // Field numbers 1, 2 and 3 match the three fields each realistic line holds.
    PointFault fault = read_point_record(realistic_lines[i], field, 1, 2, 3, &record);
    benchmark::DoNotOptimize(fault);
    benchmark::DoNotOptimize(record);
    i = (i + 1) % count_of(realistic_lines);
  }
}
BENCHMARK(BM_read_point_record);

void BM_write_flash(benchmark::State &state) {
  // Values in plot units; y is taken three entries ahead of x, so each flash pairs two different
  // values, and both indices wrap at 10.
  static const std::int32_t coordinates[] = {1234567, -451200,  0,     4999990, -5000,
                                             120000,  -2500001, 32500, 771000,  -3100000};
  // Output goes to /dev/null, so the measurement covers formatting and buffering, not storage;
  // without it the benchmark is skipped with an error.
  std::FILE *sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  static OutputStream out;
  start_output(&out, sink);
  std::size_t i = 0;
  for (auto _ : state) {
    write_flash(&out, coordinates[i], coordinates[(i + 3) % 10]);
    i = (i + 1) % 10;
  }
  // Flushed after the timed loop so that whatever is still buffered is written before the sink is
  // closed.
  flush_output(&out);
  std::fclose(sink);
  // Throughput is reported from a flat 30 bytes per flash, not from the actual length of each
  // line.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 30);
}
BENCHMARK(BM_write_flash);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
