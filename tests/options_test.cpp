// Options on the command line: what they set, what they refuse, and what
// the conversion then does with real-world lists.
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/convert.h"
#include "app/run_plan.h"
#include "test_support.h"

namespace {

struct Parsed {
  Command command;
  std::string argument;  // the argument outlives the words it pointed into
  std::string errors;
};

Parsed parse(std::vector<std::string> words) {
  words.insert(words.begin(), "xy2gerber");
  std::vector<const char *> argv;
  for (const std::string &word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  std::FILE *errors = temporary_stream();
  const Command command = parse_command_line(static_cast<int>(words.size()), argv.data(), errors);
  Parsed parsed{command, command.argument != nullptr ? command.argument : "",
                rewound_contents(errors)};
  std::fclose(errors);
  return parsed;
}

TEST(Options, EachFormSetsItsSetting) {
  Parsed p = parse({"--columns", "4,5", "--skip=3", "--comments", "#;", "--strict", "--units=mil",
                    "--x2", "a b 1"});
  ASSERT_EQ(p.command.kind, CommandKind::convert) << p.errors;
  EXPECT_EQ(p.argument, "a b 1");
  const RunSettings &s = p.command.settings;
  EXPECT_EQ(s.x_column, 4);
  EXPECT_EQ(s.y_column, 5);
  EXPECT_EQ(s.third_column, 3);
  EXPECT_EQ(s.skip_lines, 3);
  EXPECT_EQ(std::string(s.comment_characters), "#;");
  EXPECT_TRUE(s.numbers_required);
  EXPECT_EQ(s.unit, LengthUnit::mil);
  EXPECT_EQ(s.format, PlotFormat::current);
  EXPECT_EQ(s.trace_switch, shipped_settings.trace_switch);

  p = parse({"--columns=2,1,7", "--units", "in", "--", "--odd name-- x 1"});
  ASSERT_EQ(p.command.kind, CommandKind::convert) << p.errors;
  EXPECT_EQ(p.argument, "--odd name-- x 1");
  EXPECT_EQ(p.command.settings.x_column, 2);
  EXPECT_EQ(p.command.settings.y_column, 1);
  EXPECT_EQ(p.command.settings.third_column, 7);
  EXPECT_EQ(p.command.settings.unit, LengthUnit::inch);

  p = parse({"a b 1"});
  EXPECT_TRUE(reads_as_shipped(p.command.settings));
  EXPECT_EQ(parse({"--x2", "--help"}).command.kind, CommandKind::help);
  EXPECT_EQ(parse({"--version"}).command.kind, CommandKind::version);
}

// The habits of well-liked tools: short options, values in any case, the
// units' other spellings.
TEST(Options, ShortOptionsAndValuesInAnyCase) {
  EXPECT_EQ(parse({"-h"}).command.kind, CommandKind::help);
  EXPECT_EQ(parse({"-V"}).command.kind, CommandKind::version);
  Parsed p = parse({"-q", "--table", "--side", "Top", "--units", "MM", "a b 1"});
  ASSERT_EQ(p.command.kind, CommandKind::convert) << p.errors;
  EXPECT_TRUE(p.command.settings.quiet);
  EXPECT_EQ(p.command.settings.side, BoardSide::top);
  EXPECT_EQ(p.command.settings.unit, LengthUnit::millimetre);
  const struct {
    const char *word;
    LengthUnit unit;
  } units[] = {{"inch", LengthUnit::inch},
               {"Inches", LengthUnit::inch},
               {"mils", LengthUnit::mil},
               {"THOU", LengthUnit::mil},
               // Every word a units line of a list takes, --units takes.
               {"Millimetres", LengthUnit::millimetre},
               {"millimeter", LengthUnit::millimetre}};
  for (const auto &u : units) {
    p = parse({"--units", u.word, "a b 1"});
    ASSERT_EQ(p.command.kind, CommandKind::convert) << u.word << p.errors;
    EXPECT_EQ(p.command.settings.unit, u.unit) << u.word;
  }
  // "-" alone is no option: it is a word of the argument.
  EXPECT_EQ(parse({"-"}).argument, "-");
}

TEST(Options, WrongOptionsAreUsageErrorsOfOneLine) {
  const struct {
    std::vector<std::string> words;
    const char *message;
  } cases[] = {
      {{"--colour", "a b 1"}, "unknown option \"--colour\""},
      {{"-x2", "a b 1"}, "unknown option \"-x2\" (see xy2gerber --help)"},
      {{"-t", "--side", "top", "a b 1"}, "unknown option \"-t\""},
      {{"--tabel", "a b 1"}, "unknown option \"--tabel\"; did you mean --table?"},
      {{"--unit", "mm", "a b 1"}, "did you mean --units?"},
      {{"--skip"}, "option --skip needs a value: a number of lines"},
      {{"--skip", "-1", "a b 1"}, "option --skip takes a number of lines, not \"-1\""},
      {{"--skip=", "a b 1"}, "not \"\""},
      {{"--skip=1e3", "a b 1"}, "not \"1e3\""},
      {{"--columns", "0,1", "a b 1"}, "option --columns takes two or three different"},
      {{"--columns", "2,2", "a b 1"}, "not \"2,2\""},
      {{"--columns", "4", "a b 1"}, "not \"4\""},
      {{"--columns", "1,2,3,4", "a b 1"}, "not \"1,2,3,4\""},
      {{"--columns", "1,,2", "a b 1"}, "not \"1,,2\""},
      {{"--columns", "1025,1", "a b 1"}, "not \"1025,1\""},
      {{"--comments", "", "a b 1"}, "option --comments takes printable characters"},
      {{"--comments", "#1", "a b 1"}, "not \"#1\""},
      {{"--comments", "# ", "a b 1"}, "not \"# \""},
      {{"--comments", "-", "a b 1"}, "not \"-\""},
      {{"--units", "cm", "a b 1"}, "option --units takes mm, in or mil, not \"cm\""},
      {{"--units", "mmm", "a b 1"}, "not \"mmm\""},
      {{"--strict=yes", "a b 1"}, "option --strict takes no value"},
      {{"a b 1", "--x2"}, "option \"--x2\" must stand before the argument"},
      {{"--x2"},
       "expected FROM TO AP, as three words or as one argument \"FROM TO AP\", but got 0 "
       "words"},
      {{"--bad\nname", "a b 1"}, "unknown option \"--bad\\nname\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    const Parsed p = parse(c.words);
    EXPECT_EQ(p.command.kind, CommandKind::usage_error);
    EXPECT_EQ(p.errors.rfind("xy2gerber: ", 0), 0u) << p.errors;
    EXPECT_EQ(p.errors.find('\n'), p.errors.size() - 1) << p.errors;
    EXPECT_NE(p.errors.find(c.message), std::string::npos) << p.errors;
  }
}

struct Conversion {
  int status;
  std::string photoplot;
  std::string errors;
};

Conversion convert(const std::string &list, const RunSettings &settings) {
  // A folder for each test: ctest runs tests side by side.
  const std::string folder = make_scratch_folder(
      std::string("options-") + testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string from = folder + "/points.txt", to = folder + "/board.gbr";
  write_file(from, list);
  std::FILE *errors = temporary_stream();
  const int status =
      convert_point_list(("'" + from + "' '" + to + "' 0.5").c_str(), settings, nullptr, errors);
  Conversion result{status, read_file(to), rewound_contents(errors)};
  std::fclose(errors);
  return result;
}

RunSettings with(void (*change)(RunSettings *)) {
  RunSettings settings = shipped_settings;
  change(&settings);
  return settings;
}

std::string flash(const char *position) {
  return std::string(position) + "D02*" + position + "D03*";
}

TEST(Options, ReadTheListAsAsked) {
  const RunSettings columns_4_5 = with([](RunSettings *s) { s->x_column = 4, s->y_column = 5; });
  const RunSettings skip_3 = with([](RunSettings *s) { s->skip_lines = 3; });
  const RunSettings comments = with([](RunSettings *s) {
    s->comment_characters[0] = '#';
    s->comment_characters[1] = '/';
  });
  const RunSettings strict = with([](RunSettings *s) { s->numbers_required = true; });
  const RunSettings inches = with([](RunSettings *s) { s->unit = LengthUnit::inch; });
  const RunSettings mils = with([](RunSettings *s) { s->unit = LengthUnit::mil; });
  const struct {
    const char *name;
    RunSettings settings;
    std::string list;
    std::vector<std::string> flashes;
  } cases[] = {
      {"columns 4 and 5",
       columns_4_5,
       "R1 10k R_0603 101.6 -80.01 0 top\nC1,1u,C,\"2.5\",3\n",
       {flash("X1016000Y-800100"), flash("X25000Y30000")}},
      {"skip: a preamble with its empty line",
       skip_3,
       "Title\n\n\"X\",\"Y\"\n1 2\n3 4\n\n5 6\n",
       {flash("X10000Y20000"), flash("X30000Y40000")}},
      {"skip past the end", skip_3, "1 2\n", {}},
      {"comments are skipped and do not end the list",
       comments,
       "# header\n1 2\n  # indented\n/ also\n3 4\n\n5 6\n",
       {flash("X10000Y20000"), flash("X30000Y40000")}},
      {"a blank line is no comment",
       comments,
       "  \n#\n1 1\n",
       {flash("X0Y0"), flash("X10000Y10000")}},
      {"strict takes text after a number",
       strict,
       "10.16mm 5.08mm\n.5 -.5\n+1 -2\n",
       {flash("X101600Y50800"), flash("X5000Y-5000"), flash("X10000Y-20000")}},
      {"inches, ties halves upward",
       inches,
       "1 -1\n0.00025 -0.00025\n0.0001 0\n",
       {flash("X254000Y-254000"), flash("X64Y-63"), flash("X25Y0")}},
      {"mils, ties halves upward",
       mils,
       "1000 -1500\n0.25 -0.25\n0.5 -0.5\n",
       {flash("X254000Y-381000"), flash("X64Y-63"), flash("X127Y-127")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion run = convert(c.list, c.settings);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.photoplot, expected_photoplot("0.5", c.flashes));
  }
}

// Inches and mils of five and six decimals, in a list that starts with
// one (the fast road then scales them by arithmetic first): the same bytes
// as the general road, which --summary makes read every line. Ties both
// ways, zeros with a sign, magnitudes of nine digits of plot units, the
// digit tables' numbers among them; the rest drawn with a fixed seed.
TEST(Options, InchesAndMilsOfSixDecimalsOnBothRoads) {
  std::string list =
      "1.000002 -1.000002\n0.000002 -0.000002\n-0.000001 -0\n0.00025 -0.000250\n"
      "393.700787 -393.700787\n499.999999 -8453.000002\n12.3456 7\n";
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 2000; ++i) {
    for (const char *end : {" ", "\n"}) {
      char number[32];
      std::snprintf(number, sizeof number, "%s%u.%06u%s", random() % 2 == 0 ? "-" : "",
                    static_cast<unsigned>(random() % 600),
                    static_cast<unsigned>(random() % 1000000), end);
      list += number;
    }
  }
  for (const LengthUnit unit : {LengthUnit::inch, LengthUnit::mil}) {
    RunSettings fast = shipped_settings, general = shipped_settings;
    fast.unit = general.unit = unit;
    general.summary = true;
    const Conversion on_fast_road = convert(list, fast), on_general_road = convert(list, general);
    EXPECT_EQ(on_fast_road.status, 0) << on_fast_road.errors;
    EXPECT_EQ(on_general_road.status, 0) << on_general_road.errors;
    EXPECT_EQ(flash_lines(on_fast_road.photoplot).size(), 2007u);
    EXPECT_EQ(on_fast_road.photoplot, on_general_road.photoplot);
  }
}

TEST(Options, StrictAndRangesStopAtTheLine) {
  const RunSettings strict = with([](RunSettings *s) { s->numbers_required = true; });
  const RunSettings strict_columns = with([](RunSettings *s) {
    s->numbers_required = true;
    s->x_column = 2;
    s->y_column = 3;
  });
  const RunSettings mils = with([](RunSettings *s) { s->unit = LengthUnit::mil; });
  const RunSettings current = with([](RunSettings *s) { s->format = PlotFormat::current; });
  const RunSettings current_table = with([](RunSettings *s) {
    s->format = PlotFormat::current;
    s->table = true;
  });
  const RunSettings current_in_mm = with([](RunSettings *s) {
    s->format = PlotFormat::current;
    s->unit_given = true;
  });
  const struct {
    const char *name;
    RunSettings settings;
    std::string list;
    const char *message;
    const char *absent = nullptr;  // a part the message must not hold
  } cases[] = {
      {"text for X", strict, "1 2\nx12 5\n", "line 2: the X field holds no number"},
      {"a lone sign", strict, "- 5\n", "line 1: the X field holds no number"},
      {"no Y field", strict, "1 2\n3\n", "line 2: the Y field holds no number"},
      {"an empty quoted field", strict_columns, "a,\"\",1\n",
       "line 1: the X field holds no number"},
      {"infinite", strict, "+INF 2\n", "line 1: the X coordinate is not a finite number"},
      {"mils out of range", mils, "1 1\n8454700 0\n",
       "line 2: the X coordinate is out of range (-214748.3648 to 214748.3647 mm)"},
      {"nanometres out of range", current, "2147.483647 0\n0 2147.4836475\n",
       "line 2: the Y coordinate is out of range (-2147.483648 to 2147.483647 mm)"},
      // Out of range read in millimetres, in range read in mil: the likely
      // unit is named, where nothing stated one.
      {"a list in mil", current, "1 1\n3000 0\n",
       "line 2: the X coordinate is out of range (-2147.483648 to 2147.483647 mm); no unit is "
       "stated in the file: a list in mil? --units mil"},
      {"a table in mil", current_table, "X,Y\n1,1\n0,-3000\n",
       "line 3: the Y coordinate is out of range (-2147.483648 to 2147.483647 mm); no unit is "
       "stated in the file: a table in mil? --units mil"},
      {"too far even in mil", current, "1 1\n90000 0\n", "line 2: the X coordinate is out of range",
       "mil?"},
      {"the unit stated", current_in_mm, "1 1\n3000 0\n",
       "line 2: the X coordinate is out of range", "mil?"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion run = convert(c.list, c.settings);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.photoplot, "");
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    if (c.absent != nullptr) {
      EXPECT_EQ(run.errors.find(c.absent), std::string::npos) << run.errors;
    }
  }
}

// The current form: attributes as comments, 6 decimals, one flash a line,
// M02*, every coordinate the exact value rounded to the nearest nanometre
// with halves upward.
TEST(Options, CurrentFormatFile) {
  const RunSettings current = with([](RunSettings *s) { s->format = PlotFormat::current; });
  const Conversion run = convert(
      "1.5 2.25\n-3 4\n0.0000005 -0.0000005\n1.2345675 -1.2345675\n-2147.483648 2147.483647\n",
      current);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.photoplot,
            "G04 #@! TF.GenerationSoftware,xy2gerber,xy2gerber," XY2GERBER_TEST_VERSION
            "*\r\n"
            "G04 #@! TF.FileFunction,Other,CENTER*\r\n"
            "G04 #@! TF.FilePolarity,Positive*\r\n"
            "%FSLAX46Y46*%\r\n"
            "%MOMM*%\r\n"
            "%LPD*%\r\n"
            "%ADD10C,0.5*%\r\n"
            "D10*\r\n"
            "X1500000Y2250000D03*\r\n"
            "X-3000000Y4000000D03*\r\n"
            "X1Y0D03*\r\n"
            "X1234568Y-1234567D03*\r\n"
            "X-2147483648Y2147483647D03*\r\n"
            "M02*\r\n");
  const RunSettings current_inches = with([](RunSettings *s) {
    s->format = PlotFormat::current;
    s->unit = LengthUnit::inch;
  });
  const Conversion inches = convert("0.001 -84.54\n", current_inches);
  EXPECT_EQ(inches.status, 0) << inches.errors;
  EXPECT_NE(inches.photoplot.find("\r\nX25400Y-2147316000D03*\r\nM02*\r\n"), std::string::npos);
}

}  // namespace

namespace {

// The words of every option with a value it takes, as a user writes them.
const std::vector<std::vector<std::string>> every_option = {
    {"--columns", "2,1"},
    {"--columns", "3,4,1"},
    {"--columns", "Mid X,Mid Y"},
    {"--skip", "2"},
    {"--comments", "#"},
    {"--strict"},
    {"--units", "mil"},
    {"--units", "in"},
    {"--x2"},
    {"--table"},
    {"--separator", ";"},
    {"--side", "top"},
    {"--side", "bottom"},
    {"--sizes", "3"},
    {"--sizes", "Diameter"},
    {"--offset", "1,-2"},
    {"--components"},
    {"--copper-layers", "4"},
    {"--bottom-x", "negated"},
    {"--bottom-rotation", "180-plus"},
    {"--summary"},
    {"--quiet"},
    {"--scale", "1.0002"},
    {"--scale", "1,1"},
};

// The run plan's fast road, an allow-list, against the gate it replaced,
// which named the options that keep the fast road away: they agree on
// every option alone and in pairs, and on the command lines of the options
// fuzz target's corpus.
TEST(Options, FastRoadAllowListAgreesWithTheGateItReplaced) {
  std::vector<std::vector<std::string>> lines = {{}};
  for (const auto &first : every_option) {
    lines.push_back(first);
    for (const auto &second : every_option) {
      std::vector<std::string> both = first;
      both.insert(both.end(), second.begin(), second.end());
      lines.push_back(both);
    }
  }
#ifdef XY2GERBER_FUZZ_CORPUS
  // The corpus's command lines: words split at NUL bytes after the byte
  // that chooses the part (1 of 5).
  for (const auto &entry : std::filesystem::directory_iterator(XY2GERBER_FUZZ_CORPUS)) {
    const std::string bytes = read_file(entry.path().string());
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) % 5 != 1) continue;
    std::vector<std::string> words(1);
    for (std::size_t i = 1; i < bytes.size(); ++i) {
      if (bytes[i] == '\0')
        words.emplace_back();
      else
        words.back() += bytes[i];
    }
    lines.push_back(words);
  }
#endif
  std::size_t taken = 0, fast = 0;
  for (std::vector<std::string> words : lines) {
    words.push_back("a b 1");
    const Parsed p = parse(words);
    if (p.command.kind != CommandKind::convert) continue;
    ++taken;
    for (const std::int32_t trace : {-1, 0}) {
      RunSettings settings = p.command.settings;
      settings.trace_switch = trace;
      const bool allowed = fast_road_allowed(settings);
      fast += allowed ? 1 : 0;
      std::string line;
      for (const std::string &word : words) line += word + " ";
      // The old gate did not know --scale, which it would have let through
      // to the fast road, which does not apply it: the fault an allow-list
      // rules out. X's field after Y's, which the old gate left to the list
      // reader, the fast road now reads too (untraced).
      RunSettings as_old = settings;
      if (settings.trace_switch != 0 && settings.x_column > settings.y_column)
        std::swap(as_old.x_column, as_old.y_column);
      EXPECT_EQ(allowed, fast_road_denied_by_name(as_old) && !settings.scale_given)
          << line << "trace " << trace;
      EXPECT_EQ(make_run_plan(settings).fast_road, allowed) << line;
    }
  }
  // Enough of both kinds to mean something.
  EXPECT_GT(taken, 150u);
  EXPECT_GT(fast, 50u);
  EXPECT_LT(fast, 2 * taken - 50);
}

}  // namespace
