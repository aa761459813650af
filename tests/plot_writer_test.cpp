/*
 * Checks the photoplot writer by running its calls against an OutputStream on a temporary file and
 * comparing the bytes read back. written_by starts the stream, runs the given calls, flushes,
 * expects no recorded error, and then rereads the file from its start. The tests cover a whole
 * file, decimal formatting up to both ends of int32, 20000 flashes compared as one string,
 * format_int32 writing at most 11 bytes, and coordinates given as digits giving the same text as
 * the same values given as units. The last test checks that a failing device leaves an error
 * recorded through the flush.
 */
#include "output/plot_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reference_roads.h"
#include "test_support.h"

namespace {

// Runs `write` against a stream on a temporary file and returns the bytes.
template <typename Write>
std::string written_by(Write write) {
  std::FILE *file = temporary_stream();
  EXPECT_NE(file, nullptr);
  // The stream has static storage, so every call of written_by reinitialises the same object with
  // start_output; two calls must never be nested, or the inner one would take over the outer one's
  // stream.
  static OutputStream out;
  start_output(&out, file);
  write(&out);
  flush_output(&out);
  // The error is read after the flush, so a failure while writing the last buffered bytes also
  // fails the test.
  EXPECT_EQ(out.error, 0);
  std::string bytes;
  // Writing left the position at the end of the file; rewinding lets the loop read the whole file
  // back.
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(file);
  return bytes;
}

TEST(PlotWriter, WritesTheWholeFileByteForByte) {
  const std::string file = written_by([](OutputStream *out) {
    write_plot_header(out);
    write_layer_name(out, "CENTER");
    write_circle_aperture(out, 10, "0.5");
    write_aperture_select(out, 10);
    write_flash(out, 15000, 22500);
    write_flash(out, -30000, 40000);
    write_plot_end(out, 2);
  });
  EXPECT_EQ(file, expected_photoplot("0.5", {"X15000Y22500D02*X15000Y22500D03*",
                                             "X-30000Y40000D02*X-30000Y40000D03*"}));
  // Pins the total length apart from expected_photoplot, so a change in that helper alone cannot
  // hide a change in the output.
  EXPECT_EQ(file.size(), 172u);
}

TEST(PlotWriter, FormatsNumbersInFull) {
  struct Case {
    std::int32_t x, y;
    const char *line;
  };
  const Case cases[] = {
      {0, 0, "X0Y0D02*X0Y0D03*\r\n"},
      {-30000, 45, "X-30000Y45D02*X-30000Y45D03*\r\n"},
      {100000000, -1, "X100000000Y-1D02*X100000000Y-1D03*\r\n"},
      {INT32_MIN, INT32_MAX, "X-2147483648Y2147483647D02*X-2147483648Y2147483647D03*\r\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(written_by([&](OutputStream *out) { write_flash(out, c.x, c.y); }), c.line);
  // The program number comes out with at least two digits: 2 is written as 02, and 12 as 12.
  EXPECT_EQ(written_by([](OutputStream *out) { write_plot_end(out, 2); }), "%M02*%\r\n");
  EXPECT_EQ(written_by([](OutputStream *out) { write_plot_end(out, 12); }), "%M12*%\r\n");
  EXPECT_EQ(written_by([](OutputStream *out) { write_aperture_select(out, 10); }), "D10*\r\n");
}

TEST(PlotWriter, LargeOutputCrossesBufferBoundariesIntact) {
  std::string expected;
  const std::string file = written_by([&](OutputStream *out) {
    for (std::int32_t i = 0; i < 20000; ++i) {
      // The largest X is 19999 * 7919 = 158372081, which fits an int32. The whole output is
      // compared as one string, so a byte lost or doubled anywhere in it shows up.
      write_flash(out, i * 7919, -i);
      const std::string x = std::to_string(i * 7919), y = std::to_string(-i);
      expected += "X" + x + "Y" + y + "D02*X" + x + "Y" + y + "D03*\r\n";
    }
  });
  EXPECT_EQ(file, expected);
}

TEST(PlotWriter, FormatsEverySizeOfIntegerInDecimal) {
  // Every digit count and both signs: each power of ten, its neighbours,
  // the ends of the range, and a spread of values in between.
  std::vector<std::int64_t> values = {0, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1};
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1, 2 * power - 1, 9 * power + 1}) {
      // Powers run from 1 to 1e9, and a neighbour above INT32_MAX is skipped. For 1e9, the
      // neighbour 9 * power + 1 = 9000000001 is dropped, while 2 * power - 1 = 1999999999 is kept.
      if (near > INT32_MAX) continue;
      values.push_back(near);
      values.push_back(-near);
    }
  }
  // v grows about threefold each step (1, 10, 37, 118, ...), giving values of every digit count
  // that are no powers. The int64 type keeps v * 3 + 7 from overflowing before the bound is
  // tested.
  for (std::int64_t v = 1; v < INT32_MAX; v = v * 3 + 7) {
    values.push_back(v);
    values.push_back(-v);
  }
  for (const std::int64_t value : values) {
    char text[16];
    // Filling with '#' exposes every byte written. The longest text, "-2147483648", takes 11
    // bytes, so bytes 11 to 15 must stay '#'. No terminating NUL is expected; the returned end
    // marks where the text stops.
    std::memset(text, '#', sizeof text);
    const std::int32_t narrow = static_cast<std::int32_t>(value);
    char *const end = format_int32(text, narrow);
    EXPECT_EQ(std::string(text, end), std::to_string(narrow));
    EXPECT_LE(end - text, 11);
    EXPECT_EQ(std::string(text + 11, 5), "#####") << "wrote past 11 bytes for " << narrow;
  }
}

TEST(PlotWriter, WritesGivenDigitsAsItFormatsTheCoordinates) {
  std::vector<std::int32_t> values = {0, 1, -1, 99999999, -99999999, 10000000, -10000000};
  for (std::int32_t power = 1; power <= 10000000; power *= 10) {
    for (const std::int32_t near : {power - 1, power, power + 1, 9 * power + 1}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  for (std::int32_t v = 1; v < 100000000; v = v * 3 + 7) values.push_back(-v);
  // The digit form: the digits of the magnitude, and the sign alone.
  const auto digit_form = [](std::int32_t v) {
    // Subtracting from 0u gives the magnitude without negating a signed value, so even INT32_MIN
    // would not overflow.
    const std::uint32_t magnitude =
        v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    return coordinate_of_digits(v < 0, digits_of(magnitude));
  };
  // Every value as X and as Y, both ways, each way into one file.
  const std::size_t n = values.size();
  const std::string formatted = written_by([&](OutputStream *out) {
    // Pairing index i with n - 1 - i puts every value once in X and once in Y.
    for (std::size_t i = 0; i < n; ++i) write_flash(out, values[i], values[n - 1 - i]);
  });
  const std::string copied = written_by([&](OutputStream *out) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t x = values[i], y = values[n - 1 - i];
      write_flash(out, digit_form(x), digit_form(y));
    }
  });
  // With one coordinate in its value form, the writer formats it and copies
  // the other.
  const std::string half_known = written_by([&](OutputStream *out) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t x = values[i], y = values[n - 1 - i];
      // Even indices give X as digits and Y as a value, and odd indices the reverse, so each form
      // is used in each position.
      write_flash(out, i % 2 == 0 ? digit_form(x) : coordinate_of_units(x),
                  i % 2 == 0 ? coordinate_of_units(y) : digit_form(y));
    }
  });
  // Guards against all three files coming out empty or short, in which case the equalities below
  // would hold without testing anything.
  EXPECT_GT(formatted.size(), 30 * n);
  EXPECT_EQ(copied, formatted);
  EXPECT_EQ(half_known, formatted);
}

TEST(PlotWriter, KeepsTheFirstWriteError) {
#ifdef _WIN32
  GTEST_SKIP() << "no full device on Windows";
#else
  // Writes to /dev/full fail. 10000 flashes make the writer reach the device repeatedly, and the
  // error must still be set after the final flush.
  std::FILE *full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  static OutputStream out;
  start_output(&out, full);
  for (int i = 0; i < 10000; ++i) write_flash(&out, i, i);
  flush_output(&out);
  EXPECT_NE(out.error, 0);
  std::fclose(full);
#endif
}

}  // namespace
