#include "app/convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/point_reader.h"
#include "pipeline/parallel_conversion.h"
#include "test_support.h"

#ifndef _WIN32
#include "../fuzz/scratch_files.h"
#endif

namespace {

struct Conversion {
  int status;
  std::string photoplot;
  std::string trace;
  std::string errors;
};

// Converts `points` into a photoplot file, or with `streamed` (where the
// system has FIFOs) into a FIFO, written as the conversion goes: the bytes
// before a failure are then seen too.
Conversion convert(const std::string &folder, const std::string &points, const std::string &ap,
                   const RunSettings &settings = shipped_settings, bool streamed = false) {
  const std::string from = folder + "/points.txt";
  const std::string to = folder + "/board.gbr";
  write_file(from, points);
  std::remove(to.c_str());  // what a run leaves is its own
  std::FILE *trace = temporary_stream();
  std::FILE *errors = temporary_stream();
  int status = 0;
  const auto run = [&] {
    status =
        convert_point_list(("'" + from + "' '" + to + "' " + ap).c_str(), settings, trace, errors);
  };
  std::string photoplot;
#ifndef _WIN32
  if (streamed) {
    photoplot = scratch::through_fifo(to, run);
  } else {
    run();
    photoplot = read_file(to);
  }
#else
  (void)streamed;
  run();
  photoplot = read_file(to);
#endif
  Conversion result{status, photoplot, rewound_contents(trace), rewound_contents(errors)};
  std::fclose(trace);
  std::fclose(errors);
  return result;
}

TEST(Conversion, ProducesTheExampleFileByteForByte) {
  const std::string folder = make_scratch_folder("example");
  const Conversion run = convert(folder, "1.5 2.25 0\r\n-3 4 0\r\n", "0.5");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.photoplot, expected_photoplot("0.5", {"X15000Y22500D02*X15000Y22500D03*",
                                                      "X-30000Y40000D02*X-30000Y40000D03*"}));
  EXPECT_EQ(run.photoplot.size(), 172u);
  EXPECT_EQ(run.trace, "");
  EXPECT_EQ(run.errors, "");
}

TEST(Conversion, LineEndsOfTheListDoNotChangeTheFile) {
  const std::string folder = make_scratch_folder("line-ends");
  const std::string lf = convert(folder, "1 2\n-0.00035 3.00015\n4 5", "1").photoplot;
  const std::string crlf = convert(folder, "1 2\r\n-0.00035 3.00015\r\n4 5\r\n", "1").photoplot;
  EXPECT_EQ(lf, crlf);
  EXPECT_EQ(
      lf, expected_photoplot("1", {"X10000Y20000D02*X10000Y20000D03*", "X-3Y30002D02*X-3Y30002D03*",
                                   "X40000Y50000D02*X40000Y50000D03*"}));
}

TEST(Conversion, FileHasTenLinesMorePerPoint) {
  const std::string folder = make_scratch_folder("count");
  for (const int points : {0, 1, 250}) {
    std::string list;
    for (int i = 0; i < points; ++i) list += std::to_string(i) + ".25 -" + std::to_string(i) + "\n";
    const std::string file = convert(folder, list, "0.5").photoplot;
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2))
      ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(points) + 10) << points << " points";
  }
}

TEST(Conversion, EmptyListStillMakesACompleteFile) {
  const std::string folder = make_scratch_folder("empty");
  EXPECT_EQ(convert(folder, "", "0.5").photoplot, expected_photoplot("0.5", {}));
  EXPECT_EQ(convert(folder, "\n1 2\n", "0.5").photoplot, expected_photoplot("0.5", {}));
}

// Editors on Windows start UTF-8 files with a byte-order mark. At the very
// start of the list it is skipped; anywhere else it is text like any other.
TEST(Conversion, ByteOrderMarkOnlyAtTheStart) {
  const std::string folder = make_scratch_folder("byte-order-mark");
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    std::string list;
    std::vector<std::string> flashes;
  } cases[] = {
      {mark + "1.5 2\r\n3 4\r\n",
       {"X15000Y20000D02*X15000Y20000D03*", "X30000Y40000D02*X30000Y40000D03*"}},
      {mark, {}},
      {mark + "\n5 6\n", {}},
      {"1 2\n" + mark + "3 4\n", {"X10000Y20000D02*X10000Y20000D03*", "X0Y40000D02*X0Y40000D03*"}},
      {"\xEF\xBB"
       "7 8\n",
       {"X0Y80000D02*X0Y80000D03*"}},
  };
  for (const auto &c : cases) {
    const Conversion run = convert(folder, c.list, "0.5");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.photoplot, expected_photoplot("0.5", c.flashes)) << c.list;
  }
}

TEST(Conversion, TraceEchoesTheFieldsAndEveryPoint) {
  const std::string folder = make_scratch_folder("trace");
  const Conversion run =
      convert(folder, "12.5 3.25 0\n-1 0.00035 +INF\n2 2 -NAN\n3 3 1e3\n", "0.5", tracing_settings);
  EXPECT_EQ(run.status, 0);
  const std::string expected =
      "from = " + folder +
      "/points.txt\r\n"
      "to   = " +
      folder +
      "/board.gbr\r\n"
      "ap   = 0.5\r\n"
      "125000 : 32500 : 0.000000\t=\tX125000Y32500D02*X125000Y32500D03*\r\n"
      "-10000 : 3 : inf\t=\tX-10000Y3D02*X-10000Y3D03*\r\n"
      "20000 : 20000 : -nan\t=\tX20000Y20000D02*X20000Y20000D03*\r\n"
      "30000 : 30000 : 1000.000000\t=\tX30000Y30000D02*X30000Y30000D03*\r\n";
  EXPECT_EQ(run.trace, expected);
}

TEST(Conversion, StopSwitchEndsAfterTheTraceOfTheFields) {
  const std::string folder = make_scratch_folder("stop");
  const Conversion run = convert(folder, "1 2\n", "0.5", RunSettings{0, -1, 1, 2, 3});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(file_exists(folder + "/board.gbr"));
  EXPECT_EQ(run.trace.rfind("ap   = 0.5\r\n"), run.trace.size() - 12);
}

TEST(Conversion, PointOutOfRangeStopsWithoutAFile) {
  const std::string folder = make_scratch_folder("range");
  const Conversion run = convert(folder, "1 1\n2 2\n300000 3\n4 4\n", "0.5");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(file_exists(folder + "/board.gbr"));
  EXPECT_NE(run.errors.find("line 3: the X coordinate is out of range"), std::string::npos)
      << run.errors;
}

// Long runs of usual lines are cut into chunks, shared among the workers,
// when nothing is traced. The file, the status and the messages must be
// those of the one thread that reads while tracing, for any number of
// workers and whatever stands where the chunks and the driver's blocks
// meet: lines of other shapes, a bad point, the end of the list, a Ctrl-Z
// or a NUL, early or late in a block, lines across a block's end, lines
// of a few bytes. Tiny chunks put a chunk boundary every few lines, and
// lines longer than a chunk cross several.
std::string usual_lines(std::mt19937_64 *random, std::size_t bytes, const char *line_end) {
  std::uniform_int_distribution<int> coordinate(-5000000, 5000000);
  std::string list;
  char text[64];
  while (list.size() < bytes) {
    const int x = coordinate(*random), y = coordinate(*random);
    std::snprintf(text, sizeof text, "%s%d.%04d %s%d.%04d 90%s", x < 0 ? "-" : "",
                  std::abs(x) / 10000, std::abs(x) % 10000, y < 0 ? "-" : "", std::abs(y) / 10000,
                  std::abs(y) % 10000, line_end);
    list += text;
  }
  return list;
}

// `list` with `line` put in at the first line start at or after `offset`.
std::string with_line_at(std::string list, std::size_t offset, const std::string &line) {
  const std::size_t start = list.find('\n', offset) + 1;
  return list.insert(start, line);
}

TEST(Conversion, AnyNumberOfWorkersGivesTheFileOfOneThread) {
  const std::string folder = make_scratch_folder("workers");
  constexpr std::size_t block = input_buffer_size;
  std::mt19937_64 random(11);
  const std::string lf = usual_lines(&random, 2 * block + 3000, "\n");
  const std::string crlf = usual_lines(&random, 2 * block + 3000, "\r\n");
  std::string short_lines;
  while (short_lines.size() < 2 * block) {
    short_lines += std::to_string(random() % 10) + " " + std::to_string(random() % 10) + "\n";
  }
  std::string odd_shapes = lf;
  const char *const odd[] = {
      "1,5 2\n", "'1' 2\n",   "1e2 3\n",      "12.3456789012345678901234 1\n",
      " 7 8\n",  "1 2 x,y\n", "5\t\t6\r\r\n", "0.000123456789 4\n"};
  for (std::size_t i = 0, at = 100; at < odd_shapes.size(); ++i, at += 997)
    odd_shapes = with_line_at(odd_shapes, at, odd[i % std::size(odd)]);
  const struct {
    const char *name;
    std::string list;
  } cases[] = {
      {"usual lines, LF", lf},
      {"usual lines, CR LF", crlf},
      {"other shapes here and there", odd_shapes},
      {"short lines", short_lines},
      {"a few lines", "1 2\n3 4\n5 6"},
      {"bad point late in a block", with_line_at(lf, block + 100000, "300000 1\n")},
      {"bad point early in a block", with_line_at(crlf, block + 20000, "1 -300000\r\n")},
      {"a point a metre away late in a block", with_line_at(lf, block + 100000, "-1732.25 1\n")},
      {"end of the list late in a block", with_line_at(lf, block + 110000, "\n")},
      {"end of the list early in a block", with_line_at(crlf, block + 10000, "\r\n")},
      {"Ctrl-Z late in a block", with_line_at(lf, 90000, "\x1a")},
      {"Ctrl-Z after a point early in a block", with_line_at(lf, block + 9000, "1 2\x1a")},
      {"NUL in a line", with_line_at(crlf, block + 70000, std::string("3 4\0 5\r\n", 8))},
      {"a long line across a block's end",
       with_line_at(lf, block - 1500, std::string(3000, '7') + " 1\n")},
  };
  const std::size_t chunk_sizes[] = {31, 97, 4099, chunk_size_limit};
  for (const auto &c : cases) {
    const Conversion alone = convert(folder, c.list, "0.5", tracing_settings, true);
    for (const unsigned workers : {1u, 2u, 3u, 4u}) {
      for (const std::size_t chunk_size : chunk_sizes) {
        RunSettings settings = shipped_settings;
        settings.parallel = {workers, chunk_size, 1};
        const Conversion shared = convert(folder, c.list, "0.5", settings, true);
        const std::string label = std::string(c.name) + ", " + std::to_string(workers) +
                                  " workers, chunks of " + std::to_string(chunk_size) + " bytes";
        EXPECT_EQ(shared.status, alone.status) << label;
        EXPECT_EQ(shared.errors, alone.errors) << label;
        EXPECT_TRUE(shared.photoplot == alone.photoplot) << label;
      }
    }
#ifdef _WIN32
    if (alone.status != 0) continue;  // no FIFO here: a failed run leaves no file
#endif
    EXPECT_GT(alone.photoplot.size(), c.list.size() < 100 ? 200u : 100000u) << c.name;
  }
}

// A write that fails stops all writing, whichever thread meets it: the
// status and the message are those of one thread.
TEST(Conversion, AnyNumberOfWorkersMeetsAFailedWriteAsOneThread) {
  std::FILE *full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  std::fclose(full);
  const std::string folder = make_scratch_folder("workers-full");
  std::mt19937_64 random(12);
  const std::string from = folder + "/points.txt";
  write_file(from, usual_lines(&random, 3 * input_buffer_size, "\n"));
  const auto run = [&](const RunSettings &settings) {
    std::FILE *trace = temporary_stream();
    std::FILE *errors = temporary_stream();
    const int status =
        convert_point_list(("'" + from + "' /dev/full 0.5").c_str(), settings, trace, errors);
    const std::string messages = rewound_contents(errors);
    std::fclose(trace);
    std::fclose(errors);
    return std::make_pair(status, messages);
  };
  const auto alone = run(tracing_settings);
  EXPECT_EQ(alone.first, 1);
  for (const unsigned workers : {2u, 3u, 4u}) {
    for (const std::size_t chunk_size : {std::size_t{97}, chunk_size_limit}) {
      RunSettings settings = shipped_settings;
      settings.parallel = {workers, chunk_size, 1};
      EXPECT_EQ(run(settings), alone) << workers << " workers, chunks of " << chunk_size;
    }
  }
}

// Conversions one after the other in one process leave nothing behind for
// the next: a list converted after others, in one kept workspace or each
// in a workspace of its own, with one worker or several, gives the file,
// status and messages it gives converted first. The lists before it end
// in every way a conversion ends: a bad point while chunks are shared, a
// table with a diameter for each point, a component layer, a whole file.
Conversion convert_in(ConversionWorkspace *work, const std::string &folder,
                      const std::string &points, const RunSettings &settings) {
  const std::string from = folder + "/points.txt";
  const std::string to = folder + "/board.gbr";
  write_file(from, points);
  std::remove(to.c_str());
  std::FILE *trace = temporary_stream();
  std::FILE *errors = temporary_stream();
  const std::string argument = "'" + from + "' '" + to + "' 0.5";
  const int status = work != nullptr
                         ? convert_point_list_in(work, argument.c_str(), settings, trace, errors)
                         : convert_point_list(argument.c_str(), settings, trace, errors);
  Conversion result{status, read_file(to), rewound_contents(trace), rewound_contents(errors)};
  std::fclose(trace);
  std::fclose(errors);
  return result;
}

TEST(Conversion, NoConversionLeavesStateForTheNext) {
  const std::string folder = make_scratch_folder("one-after-another");
  std::mt19937_64 random(26);
  const std::string long_list = usual_lines(&random, 2 * input_buffer_size, "\n");
  RunSettings plain = shipped_settings;
  RunSettings sized = shipped_settings;
  sized.table = true;
  std::snprintf(sized.size_name, column_name_size, "Diameter");
  RunSettings parts = shipped_settings;
  parts.table = true;
  parts.components = true;
  parts.side = BoardSide::top;
  parts.format = PlotFormat::current;
  const struct {
    std::string list;
    RunSettings settings;
  } before[] = {
      {with_line_at(long_list, input_buffer_size + 5000, "1 -300000\n"), plain},
      {"Designator,X,Y,Diameter\nH1,3.5,3.5,3.2\nTP1,10.16,5.08,1\nF1,-2.54,17.78,\n", sized},
      {"Designator,Mid X,Mid Y,Layer,Rotation\nU1,10,20,Top,90\nR1,5,6,Bottom,0\n", parts},
      {long_list, plain},
  };
  const std::string last = with_line_at(usual_lines(&random, 2 * input_buffer_size + 777, "\r\n"),
                                        99999, "# not a point\r\n");
  for (const unsigned workers : {1u, 2u, 3u}) {
    for (RunSettings settings : {plain, sized}) {
      settings.parallel = {workers, 4099, 1};
      const std::string label =
          std::to_string(workers) + " workers" + (settings.table ? ", a table" : ", a plain list");
      const std::string list = settings.table ? before[1].list : last;
      const Conversion alone = convert_in(nullptr, folder, list, settings);
      ConversionWorkspace *const kept = make_conversion_workspace();
      ASSERT_NE(kept, nullptr);
      for (ConversionWorkspace *work : {kept, static_cast<ConversionWorkspace *>(nullptr)}) {
        for (const auto &earlier : before) {
          RunSettings earlier_settings = earlier.settings;
          earlier_settings.parallel = {workers, 97, 1};
          convert_in(work, folder, earlier.list, earlier_settings);
        }
        const Conversion after = convert_in(work, folder, list, settings);
        const std::string how = label + (work != nullptr ? ", kept workspace" : ", own workspaces");
        EXPECT_EQ(after.status, alone.status) << how;
        EXPECT_EQ(after.errors, alone.errors) << how;
        EXPECT_TRUE(after.photoplot == alone.photoplot) << how;
      }
      free_conversion_workspace(kept);
      EXPECT_GT(alone.photoplot.size(), settings.table ? 100u : 100000u) << label;
    }
  }
}

// The program's own sharing (as many workers as processors, chunks shared
// only in lists of least_shared_list_size or more) gives the file of one
// worker in either form, with lines the fast road leaves to the list
// reader (a comment, numbers with an exponent) stopping chunks early here
// and there. On a machine of one processor it meets one worker only.
TEST(Conversion, ShippedSharingOfALongListGivesTheFileOfOneWorker) {
  const std::string folder = make_scratch_folder("shipped-sharing");
  std::mt19937_64 random(15);
  std::string list = usual_lines(
      &random, static_cast<std::size_t>(least_shared_list_size) + input_buffer_size, "\n");
  const char *const odd[] = {"# a note\n", "1e1 2\n", "3 -4.5E-1\n"};
  // Further apart than the blocks the driver reads alone after a stop, so
  // that a run meets each; at no fixed place in a chunk.
  for (std::size_t i = 0, at = 70001; at < list.size(); ++i, at += 1234567)
    list = with_line_at(list, at, odd[i % std::size(odd)]);
  const struct {
    const char *name;
    PlotFormat format;
  } forms[] = {{"default form", PlotFormat::legacy}, {"current form", PlotFormat::current}};
  for (const auto &form : forms) {
    RunSettings shared = shipped_settings;
    shared.format = form.format;
    std::snprintf(shared.comment_characters, comment_characters_size, "#");
    shared.parallel = usual_parallel_settings;
    RunSettings alone = shared;
    alone.parallel.workers = 1;
    const Conversion one = convert(folder, list, "0.5", alone);
    const Conversion many = convert(folder, list, "0.5", shared);
    EXPECT_EQ(one.status, 0) << form.name << ": " << one.errors;
    EXPECT_GT(one.photoplot.size(), list.size()) << form.name;
    EXPECT_EQ(many.status, one.status) << form.name;
    EXPECT_EQ(many.errors, one.errors) << form.name;
    EXPECT_TRUE(many.photoplot == one.photoplot) << form.name;
  }
}

}  // namespace

namespace {

// Skipped first lines, comment lines and --strict leave the usual lines as
// they are, so the fast road and the workers read those lines under them:
// the file must be the one of the same list without what they pass over.
TEST(Conversion, OptionsThatPassLinesOverGiveTheFileOfTheListWithoutThem) {
  const std::string folder = make_scratch_folder("options-on-fast-roads");
  std::mt19937_64 random(13);
  const std::string plain = usual_lines(&random, 2 * input_buffer_size + 5000, "\n");
  std::string commented = plain;
  const char *const comments[] = {"# note\n", "  ; 1 2\n", "#\n", "#1 2\n"};
  for (std::size_t i = 0, at = 50; at < commented.size(); ++i, at += 4099)
    commented = with_line_at(commented, at, comments[i % std::size(comments)]);
  // The skipped lines hold what would be points, and an empty line.
  const std::string preamble = "1 2\nBoard 7\n\n3 4\n";
  const struct {
    const char *name;
    std::string list;
    void (*set)(RunSettings *);
  } cases[] = {
      {"--comments", commented,
       [](RunSettings *s) { std::snprintf(s->comment_characters, comment_characters_size, "#;"); }},
      {"--skip", preamble + plain, [](RunSettings *s) { s->skip_lines = 4; }},
      {"--strict", plain, [](RunSettings *s) { s->numbers_required = true; }},
      {"--skip, --comments and --strict", preamble + commented,
       [](RunSettings *s) {
         s->skip_lines = 4;
         std::snprintf(s->comment_characters, comment_characters_size, "#;");
         s->numbers_required = true;
       }},
  };
  const Conversion expected = convert(folder, plain, "0.5");
  ASSERT_EQ(expected.status, 0) << expected.errors;
  for (const auto &c : cases) {
    for (const unsigned workers : {1u, 2u, 3u}) {
      for (const std::size_t chunk_size : {std::size_t{97}, std::size_t{4099}}) {
        RunSettings settings = shipped_settings;
        c.set(&settings);
        settings.parallel = {workers, chunk_size, 1};
        const Conversion run = convert(folder, c.list, "0.5", settings);
        const std::string label = std::string(c.name) + ", " + std::to_string(workers) +
                                  " workers, chunks of " + std::to_string(chunk_size);
        EXPECT_EQ(run.status, 0) << label << ": " << run.errors;
        EXPECT_EQ(run.errors, "") << label;
        EXPECT_TRUE(run.photoplot == expected.photoplot) << label;
      }
    }
    RunSettings traced = tracing_settings;
    c.set(&traced);
    const Conversion run = convert(folder, c.list, "0.5", traced);
    EXPECT_TRUE(run.photoplot == expected.photoplot) << c.name << ", traced";
  }
  // A strict list whose points all come from the fast road has points.
  RunSettings strict = shipped_settings;
  strict.numbers_required = true;
  EXPECT_EQ(convert(folder, "1 2\n", "0.5", strict).status, 0);
}

// The units of the list and the form of the file change no line's fields:
// the workers read the usual lines in every unit and form, to the file one
// thread makes, and the trace shows each flash as the file holds it.
TEST(Conversion, WorkersAndTraceGiveTheFileOfOneThreadInEveryUnitAndForm) {
  const std::string folder = make_scratch_folder("units-and-forms-on-workers");
  std::mt19937_64 random(15);
  std::string list = usual_lines(&random, 2 * input_buffer_size + 5000, "\r\n");
  for (std::size_t i = 0, at = 70; at < list.size(); ++i, at += 5003)
    list = with_line_at(list, at, i % 2 == 0 ? "1e1 2\n" : "\"3\" 4.0000005\n");
  const struct {
    const char *name;
    void (*set)(RunSettings *);
  } cases[] = {
      {"--x2", [](RunSettings *s) { s->format = PlotFormat::current; }},
      {"--units mil", [](RunSettings *s) { s->unit = LengthUnit::mil; }},
      {"--units in", [](RunSettings *s) { s->unit = LengthUnit::inch; }},
      {"--x2 --units mil",
       [](RunSettings *s) {
         s->format = PlotFormat::current;
         s->unit = LengthUnit::mil;
       }},
      {"--columns 2,3",
       [](RunSettings *s) {
         s->x_column = 2;
         s->y_column = 3;
       }},
  };
  for (const auto &c : cases) {
    RunSettings alone = shipped_settings;
    c.set(&alone);
    alone.parallel = {1, 4099, 1};
    const Conversion expected = convert(folder, list, "0.5", alone);
    ASSERT_EQ(expected.status, 0) << c.name << ": " << expected.errors;
    for (const unsigned workers : {2u, 3u}) {
      for (const std::size_t chunk_size : {std::size_t{97}, std::size_t{4099}}) {
        RunSettings settings = alone;
        settings.parallel = {workers, chunk_size, 1};
        const Conversion run = convert(folder, list, "0.5", settings);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.errors;
        EXPECT_TRUE(run.photoplot == expected.photoplot)
            << c.name << ", " << workers << " workers, chunks of " << chunk_size;
      }
    }
    RunSettings traced = tracing_settings;
    c.set(&traced);
    const Conversion run = convert(folder, list, "0.5", traced);
    EXPECT_TRUE(run.photoplot == expected.photoplot) << c.name << ", traced";
    // Each point's trace line ends in its flash line as the file holds it.
    std::string traced_flashes;
    for (std::size_t at = run.trace.find("\t=\t"); at != std::string::npos;
         at = run.trace.find("\t=\t", at + 1)) {
      const std::size_t end = run.trace.find("\r\n", at);
      traced_flashes += run.trace.substr(at + 3, end + 2 - (at + 3));
    }
    EXPECT_NE(traced_flashes, "") << c.name;
    EXPECT_NE(expected.photoplot.find(traced_flashes), std::string::npos) << c.name;
  }
}

}  // namespace

namespace {

// Lists in inches or mils, in the current form, with X and Y in other
// fields, every field quoted or right-aligned, take the fast road, with X's
// field before Y's or after it; the same list with X and Y swapped, read
// with the columns swapped and traced, takes the general road: all must
// give the same file, or the same failure.
TEST(Conversion, ScaledCoordinatesGiveTheGeneralRoadsFile) {
  const std::string folder = make_scratch_folder("scaled-fast-road");
  std::mt19937_64 random(14);
  const char *const separators[] = {" ", "\t", ",", "; ", "  ,\t"};
  std::string list, swapped, fielded, fielded_swapped, quoted, quoted_swapped, aligned,
      aligned_swapped;
  for (int i = 0; i < 20000; ++i) {
    const auto number = [&](int decimals) {
      std::string text = std::to_string(random() % 2000);  // within range in nanometres
      if (decimals > 0) {
        text += '.';
        for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
      }
      return (random() % 3 == 0 ? "-" : "") + text;
    };
    const std::string x = number(static_cast<int>(random() % 10));
    const std::string y = number(static_cast<int>(random() % 10));
    const std::string separator = separators[random() % std::size(separators)];
    const std::string end = random() % 4 == 0 ? "\r\n" : "\n";
    const std::string lead = random() % 10 == 0 ? "   " : "";
    list += lead + x + separator + y + end;
    swapped += lead + y + separator + x + end;
    // A placement file's fields around X and Y, one of them empty now and
    // then where a comma or semicolon keeps its place.
    const std::string ref = "R" + std::to_string(i) + separator;
    const bool keeps_empty = separator.find_first_of(",;") != std::string::npos;
    const std::string package = (keeps_empty && random() % 8 == 0 ? "" : "C_0603") + separator;
    const std::string rotation = separator + "90" + end;
    fielded += ref + package + x + separator + y + rotation;
    fielded_swapped += ref + package + y + separator + x + rotation;
    // Every field quoted, as spreadsheets export them, and right-aligned
    // columns, as report writers print them.
    const std::string comma = random() % 2 == 0 ? "," : ";";
    quoted += '"' + x + '"' + comma + '"' + y + "\",\"90\"" + end;
    quoted_swapped += '"' + y + '"' + comma + '"' + x + "\",\"90\"" + end;
    const auto aligned_field = [](const std::string &text) {
      return std::string(text.size() < 14 ? 14 - text.size() : 1, ' ') + text;
    };
    aligned += aligned_field(x) + aligned_field(y) + aligned_field("90.0") + end;
    aligned_swapped += aligned_field(y) + aligned_field(x) + aligned_field("90.0") + end;
  }
  // Halves of a unit in every unit, the edges of the nanometres' range and
  // of their digit form, lines for the general road, and the mils' ties and
  // the sums that carry through every digit.
  const std::string odd =
      "0.0000005 -0.0000005\n0.00005 -0.00005\n1e1 2\n\"3\" 4\n"
      "1999.999999 -1999.999999\n2000 -2000.0000005\n2147.483647 -2147.483648\n"
      "0.000099 -0.000001\n-0 -0.000000\n"
      "84.12345678901234 -0.00000000000005\n12.123456789012345 -1.00000000000005\n"
      "12.25 -12.25\n-0.75 12.75\n1999.9999 -1999.9999\n392.9999 -393.0001\n";
  const std::string odd_swapped =
      "-0.0000005 0.0000005\n-0.00005 0.00005\n2 1e1\n4 \"3\"\n"
      "-1999.999999 1999.999999\n-2000.0000005 2000\n-2147.483648 2147.483647\n"
      "-0.000001 0.000099\n-0.000000 -0\n"
      "-0.00000000000005 84.12345678901234\n-1.00000000000005 12.123456789012345\n"
      "-12.25 12.25\n12.75 -0.75\n-1999.9999 1999.9999\n-393.0001 392.9999\n";
  const struct {
    const char *name;
    void (*set)(RunSettings *);
  } options[] = {
      {"no option", [](RunSettings *) {}},
      {"--units in", [](RunSettings *s) { s->unit = LengthUnit::inch; }},
      {"--units mil", [](RunSettings *s) { s->unit = LengthUnit::mil; }},
      {"--x2", [](RunSettings *s) { s->format = PlotFormat::current; }},
      {"--x2 --units mil",
       [](RunSettings *s) {
         s->format = PlotFormat::current;
         s->unit = LengthUnit::mil;
       }},
  };
  // The list read with X in field `x`, and the same list with X and Y
  // swapped, read with X in field x + 1.
  const struct {
    const char *name;
    std::string list, swapped;
    std::int32_t x;
  } lists[] = {
      {"random shapes", odd + list, odd_swapped + swapped, 1},
      {"a value out of range", list + "1 99999999\n" + list, swapped + "99999999 1\n" + swapped, 1},
      {"X and Y in fields 3 and 4", fielded, fielded_swapped, 3},
      {"every field quoted", quoted, quoted_swapped, 1},
      {"right-aligned columns", aligned, aligned_swapped, 1},
  };
  for (const auto &option : options) {
    for (const auto &l : lists) {
      RunSettings fast = shipped_settings;
      option.set(&fast);
      fast.x_column = l.x;
      fast.y_column = l.x + 1;
      // Plain lines in fields 1 and 2 in millimetres, the default file's,
      // are compared with the general road by the reader's own tests.
      if (l.list.starts_with(odd) && fast.unit == LengthUnit::millimetre &&
          fast.format == PlotFormat::legacy)
        continue;
      RunSettings x_after_y = fast;
      x_after_y.x_column = l.x + 1;
      x_after_y.y_column = l.x;
      // Traced with other fields than 1, 2 and 3: the general road.
      RunSettings general = x_after_y;
      general.trace_switch = 0;
      // Streamed: the flashes before a failure are compared too.
      const Conversion expected = convert(folder, l.swapped, "0.5", general, true);
      const std::string label = std::string(option.name) + ", " + l.name;
      for (const auto &[points, settings] :
           {std::pair{&l.list, fast}, std::pair{&l.swapped, x_after_y}}) {
        const Conversion run = convert(folder, *points, "0.5", settings, true);
        const std::string how =
            label + (settings.x_column > settings.y_column ? ", X after Y" : "");
        EXPECT_EQ(run.status, expected.status) << how;
        EXPECT_EQ(run.errors, expected.errors) << how;
        EXPECT_TRUE(run.photoplot == expected.photoplot) << how;
      }
#ifndef _WIN32
      EXPECT_GT(expected.photoplot.size(), 100000u) << label;
#endif
    }
  }
}

}  // namespace
