// Per-point data: a diameter for each point (--sizes), a new origin
// (--offset), component layers (--components) and the conventions of
// bottom-side parts. Lists made here
// and tables as other tools write them, converted through the command line
// as the program does, and compared byte for byte with files checked by
// hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/options.h"
#include "test_support.h"

namespace {

using PointRun = OptionRun;

// Parses `words` as the options, then converts `list` with aperture `ap`.
PointRun convert_with(const std::vector<std::string> &words, const std::string &list,
                      const std::string &ap = "0.3") {
  // A folder of its own for every run: a file of one run is never in the
  // way of the next (removing a file just closed may lag under wine).
  static int runs = 0;
  // Each call gets its own folder, named after the running test plus a counter that only grows
  // within the process. For example, the third call overall, made in OffsetsTest, would get
  // point-data-OffsetsTest-3.
  return convert_with_options(words, list, ap,
                              std::string("point-data-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                  "-" + std::to_string(++runs));
}

// The default head sets millimetres in format 4.4 (%MOMM*%, %FSLAX44Y44*%), so one coordinate unit
// is 0.0001 mm: the point 1 2 is written X10000Y20000. Each point is a move D02 to the spot,
// followed by a flash D03 at it.
constexpr char legacy_head[] =
    "G75* \r\n%MOMM*%\r\n%OFA0B0*%\r\n%FSLAX44Y44*%\r\n%IPPOS*%\r\n%LPD*%\r\n%LNCENTER*%\r\n";
// The head written with --x2 puts file attributes in G04 comments and uses format 4.6, so one unit
// is a nanometre (1 mm is 1000000). Its points are flashed with D03 alone, and the file ends with
// M02* instead of %M02*%.
constexpr char current_head[] =
    "G04 #@! TF.GenerationSoftware,xy2gerber,xy2gerber," XY2GERBER_TEST_VERSION
    "*\r\nG04 #@! TF.FileFunction,Other,CENTER*\r\nG04 #@! TF.FilePolarity,Positive*\r\n"
    "%FSLAX46Y46*%\r\n%MOMM*%\r\n%LPD*%\r\n";

// The lines between the head and the end, each given without its CR LF.
std::string body(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\r\n";
  return text;
}

std::string legacy_file(const std::vector<std::string> &lines) {
  // A whole default-form file: the head, the given lines (aperture definitions and selects
  // included), and the end %M02*%.
  return legacy_head + body(lines) + "%M02*%\r\n";
}

// H1's Drill cell is empty, so that point takes AP; tests that pass 3.2 as AP get a 3.2 aperture
// for it. At four decimals, PosX 104.14 mm becomes X1041400.
const std::string kicad_csv_with_sizes =
    "Ref,Val,Package,PosX,PosY,Rot,Side,Drill\n"
    "\"TP1\",\"TP\",\"TestPoint_Pad_D1.0mm\",104.14,-73.66,0,top,1.0\n"
    "\"TP2\",\"TP\",\"TestPoint_Pad_D1.5mm\",101.6,-80.01,0,top,1.5\n"
    "\"H1\",\"MountingHole\",\"MountingHole_3.2mm\",100,-70,0,top,\n"
    "\"TP3\",\"TP\",\"TestPoint_Pad_D1.0mm\",110,-75,0,top,1.0\n";

TEST(PointSizes, OneAperturePerDiameterInOrderOfFirstUse) {
  std::string many_then_new;
  std::vector<std::string> many_lines{"%ADD10C,0.5*%", "D10*"};
  // 300 points of diameter 0.5 define D10 once and then only flash. The 301st line brings 0.6, so
  // D11 is defined and selected after them. Point i sits at (i, 1) mm, which is Xi*10000 Y10000;
  // the last point, at (1, 300), is X10000Y3000000.
  for (int i = 0; i < 300; ++i) {
    many_then_new += std::to_string(i) + " 1 0.5\n";
    many_lines.push_back("X" + std::to_string(i * 10000) + "Y10000D02*X" +
                         std::to_string(i * 10000) + "Y10000D03*");
  }
  many_then_new += "1 300 0.6\n";
  many_lines.insert(many_lines.end(),
                    {"%ADD11C,0.6*%", "D11*", "X10000Y3000000D02*X10000Y3000000D03*"});
  // Worked numbers for these cases: 20 mil is 20 * 0.0254 = 0.508 mm, 39.37 mil is 0.999998 mm, 40
  // mil is 1.016 mm and 62,5 mil is 1.5875 mm. AP ".3", the cell "0.300" and an empty cell all
  // select D10, which is written 0.3. 20mil and +0.02in both come to 0.508 mm and share D10.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    std::string ap;
    std::string expected;
  } cases[] = {
      {"millimetres, a diameter met again is selected again, not defined again",
       {"--sizes", "3"},
       "1 2 0.5\n3 4 0.8\n5 6 0.5\n5 6 0.5\n",
       "0.3",
       legacy_file({"%ADD10C,0.5*%", "D10*", "X10000Y20000D02*X10000Y20000D03*", "%ADD11C,0.8*%",
                    "D11*", "X30000Y40000D02*X30000Y40000D03*", "D10*",
                    "X50000Y60000D02*X50000Y60000D03*", "X50000Y60000D02*X50000Y60000D03*"})},
      {"mils: exact millimetres, trailing zeros left out",
       {"--units", "mil", "--sizes", "3"},
       "100 -200 20\n100 0 39.37\n",
       "0.3",
       legacy_file({"%ADD10C,0.508*%", "D10*", "X25400Y-50800D02*X25400Y-50800D03*",
                    "%ADD11C,0.999998*%", "D11*", "X25400Y0D02*X25400Y0D03*"})},
      {"an empty cell takes AP, which is the same aperture as its diameter written otherwise",
       {"--sizes", "3"},
       "1 2\n3 4 0.300\n5 6 1\n7 8\n",
       ".3",
       legacy_file({"%ADD10C,0.3*%", "D10*", "X10000Y20000D02*X10000Y20000D03*",
                    "X30000Y40000D02*X30000Y40000D03*", "%ADD11C,1*%", "D11*",
                    "X50000Y60000D02*X50000Y60000D03*", "D10*",
                    "X70000Y80000D02*X70000Y80000D03*"})},
      {"a new diameter after many points",
       {"--sizes", "3"},
       many_then_new,
       "0.3",
       legacy_file(many_lines)},
      {"a unit after the value is honoured, and a plus sign",
       {"--sizes", "3"},
       "1 2 20mil\n3 4 +0.02in\n",
       "0.3",
       legacy_file({"%ADD10C,0.508*%", "D10*", "X10000Y20000D02*X10000Y20000D03*",
                    "X30000Y40000D02*X30000Y40000D03*"})},
      {"the current form",
       {"--x2", "--sizes", "3"},
       "1 2 0.5\n3 4 0.25\n",
       "0.3",
       current_head + body({"%ADD10C,0.5*%", "D10*", "X1000000Y2000000D03*", "%ADD11C,0.25*%",
                            "D11*", "X3000000Y4000000D03*", "M02*"})},
      {"a KiCad CSV with a column of drill sizes, by name",
       {"--table", "--sizes", "Drill"},
       kicad_csv_with_sizes,
       "3.2",
       legacy_file({"%ADD10C,1*%", "D10*", "X1041400Y-736600D02*X1041400Y-736600D03*",
                    "%ADD11C,1.5*%", "D11*", "X1016000Y-800100D02*X1016000Y-800100D03*",
                    "%ADD12C,3.2*%", "D12*", "X1000000Y-700000D02*X1000000Y-700000D03*", "D10*",
                    "X1100000Y-750000D02*X1100000Y-750000D03*"})},
      {"a table's column by number, in the header's unit, with a decimal comma",
       {"--table", "--sizes", "4"},
       "Designator;X (mil);Y (mil);Pad\nTP1;1000;500;40\nTP2;0;0;62,5\n",
       "0.3",
       legacy_file({"%ADD10C,1.016*%", "D10*", "X254000Y127000D02*X254000Y127000D03*",
                    "%ADD11C,1.5875*%", "D11*", "X0Y0D02*X0Y0D03*"})},
      {"a table whose values carry mil: a plain diameter is in mil too",
       {"--table", "--sizes", "D"},
       "Ref,X,Y,D\nR1,100mil,200mil,20\n",
       "0.3",
       legacy_file({"%ADD10C,0.508*%", "D10*", "X25400Y50800D02*X25400Y50800D03*"})},
      {"an aligned table whose last cells are left out takes AP for them",
       {"--table", "--sizes", "Size"},
       "Name  X  Y  Size\nA  1  2  0.7\nB  3  4\n",
       "0.3",
       legacy_file({"%ADD10C,0.7*%", "D10*", "X10000Y20000D02*X10000Y20000D03*", "%ADD11C,0.3*%",
                    "D11*", "X30000Y40000D02*X30000Y40000D03*"})},
  };
  // A passing run must also leave the error stream empty, not just return 0.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with(c.words, c.list, c.ap);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.photoplot, c.expected);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(PointSizes, TenThousandDiametersFitAndOneMoreIsRefusedWithItsLine) {
  std::string list;
  // i = 1 gives 0.100001 and i = 10000 gives 0.110000, so the list holds exactly 10000 distinct
  // diameters, D10 to D10009.
  for (int i = 1; i <= 10000; ++i) list += "0 0 0." + std::to_string(100000 + i) + "\n";
  const PointRun fits = convert_with({"--sizes", "3"}, list);
  EXPECT_EQ(fits.status, 0) << fits.errors;
  // The last aperture, D10009 = 10 + 9999, is written without trailing zeros as 0.11.
  EXPECT_NE(fits.photoplot.find("%ADD10009C,0.11*%\r\nD10009*\r\n"), std::string::npos);
  const PointRun refused = convert_with({"--sizes", "3"}, list + "0 0 3\n0 0 0.100001\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find(", line 10001: more than 10000 different diameters"),
            std::string::npos)
      << refused.errors;
  EXPECT_EQ(refused.photoplot, "");
}

TEST(PointSizes, CellsThatAreNoDiameterStopTheRunNamingTheLine) {
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    std::string ap;
    std::string message;
  } cases[] = {
      {"negative",
       {"--sizes", "3"},
       "1 2 0.5\n3 4 -0.5\n",
       "0.3",
       "line 2: the size field holds a diameter that is not above 0: \"-0.5\""},
      {"zero",
       {"--sizes", "3"},
       "1 2 0\n",
       "0.3",
       "line 1: the size field holds a diameter that is not above 0: \"0\""},
      {"text",
       {"--sizes", "3"},
       "1 2 big\n",
       "0.3",
       "line 1: the size field holds no diameter (a plain decimal number, such as 0.8, and a "
       "unit): \"big\""},
      {"an exponent is no plain decimal",
       {"--sizes", "3"},
       "1 2 1e-1\n",
       "0.3",
       "line 1: the size field holds no diameter"},
      {"seven decimals of a millimetre",
       {"--sizes", "3"},
       "1 2 0.1234567\n",
       "0.3",
       "line 1: the size field holds a diameter that needs more than 6 decimals of a millimetre"},
      {"a mil that is no whole nanometre",
       {"--units", "mil", "--sizes", "3"},
       "1 2 0.00001\n",
       "0.3",
       "needs more than 6 decimals of a millimetre"},
      {"too large",
       {"--sizes", "3"},
       "1 2 2147.483648\n",
       "0.3",
       "line 1: the size field holds a diameter above 2147.483647 mm"},
      {"an empty cell when AP has more than 6 decimals",
       {"--sizes", "3"},
       "1 2\n",
       "0.1234567",
       "line 1: the size field is empty, and the argument's AP is no diameter"},
      {"a table names the column",
       {"--table", "--sizes", "Drill"},
       "Ref,X,Y,Drill\nA,1,2,1\nB,3,4,1.2.3\n",
       "0.3",
       "line 3: column \"Drill\" holds no diameter"},
      {"a column the header lacks",
       {"--table", "--sizes", "Dia"},
       "Ref,X,Y\nA,1,2\n",
       "0.3",
       "--sizes names the column \"Dia\", which the header does not have"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with(c.words, c.list, c.ap);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The first newline must be the last character, so each failure reports exactly one line.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    // A refused run leaves no photoplot, not even a partial one.
    EXPECT_EQ(run.photoplot, "");
  }
}

TEST(PointSizes, TheSummaryNamesTheSizeColumn) {
  const PointRun run =
      convert_with({"--table", "--sizes", "Drill", "--summary"}, kicad_csv_with_sizes, "3.2");
  EXPECT_EQ(run.status, 0);
  // The summary names each chosen column by its header text, and gives the line the header was
  // found on.
  EXPECT_NE(run.errors.find("; columns X \"PosX\", Y \"PosY\", sizes \"Drill\" (header on line 1)"),
            std::string::npos)
      << run.errors;
}

TEST(PointSizes, ColumnNamesNeedATable) {
  const PointRun run = convert_with({"--sizes", "Drill"}, "1 2 3\n");
  // Across these tests, status 2 marks refused options and status 1 marks refused data.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--sizes with a name needs --table"), std::string::npos);
}

TEST(Offsets, TheExactSumIsRoundedOnceHalvesTowardPlusInfinity) {
  // At four decimals, 0.00015 mm is 1.5 units and becomes 2, and 0.00035 becomes 4. The sum
  // 1.00004 + 0.00001 = 1.00005 gives 10000.5, which becomes 10001, while -10000.5 goes up to
  // -10000. 50.8 mil is 1.29032 mm, which becomes 12903. In nanometres, 0.000001 - 0.0000005 mm is
  // 0.5 nm and becomes 1, and -0.5 nm becomes 0. The CSV point moves to 4.14 mm and 6.34 mm.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    std::vector<std::string> flashes;
  } cases[] = {
      {"no move: the exact rule, not the default file's (0.00015 mm gives 1 there)",
       {"--offset", "0,0"},
       "0.00015 0.00035\n",
       {"X2Y4D02*X2Y4D03*"}},
      {"ties made by the sum go up, both signs",
       {"--offset", "0.00001,-0.00001"},
       "1.00004 -1.00004\n",
       {"X10001Y-10000D02*X10001Y-10000D03*"}},
      {"halves that the sum makes whole are no ties",
       {"--offset", "0.00005,-0.00005"},
       "0.00015 -0.00015\n",
       {"X2Y-2D02*X2Y-2D03*"}},
      {"digits beyond 18 decimals of a unit still decide a tie",
       {"--offset", "0.00004,-0.00004"},
       "0.00001000000000000000001 -0.00001000000000000000001\n",
       {"X1Y-1D02*X1Y-1D03*"}},
      {"just below a half stays below",
       {"--offset", "0,0"},
       "0.00004999999999999999999 -0.00004999999999999999999\n",
       {"X0Y0D02*X0Y0D03*"}},
      {"a new origin in mils",
       {"--units", "mil", "--offset", "-100,50.8"},
       "100 0\n",
       {"X0Y12903D02*X0Y12903D03*"}},
      {"the current form: nanometres",
       {"--x2", "--offset", "-0.0000005,0.0000005"},
       "0.000001 -0.000001\n",
       {"X1Y0D03*"}},
      {"a table in inches, the offset in the table's unit",
       {"--table", "--offset", "-1,0.5"},
       "## Unit = inches, Angle = deg.\n# Ref Val Package PosX PosY Rot Side\n"
       "C1 100n C_0603 1.0000 -0.5000 90.0 top\n",
       {"X0Y0D02*X0Y0D03*"}},
      {"a KiCad CSV moved to the board's corner",
       {"--table", "--offset", "-100,80"},
       "Ref,Val,Package,PosX,PosY,Rot,Side\n\"C1\",\"100n\",\"C_0603\",104.14,-73.66,90,top\n",
       {"X41400Y63400D02*X41400Y63400D03*"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    // Only the flash lines are compared, so the heads and apertures of these runs don't matter
    // here.
    EXPECT_EQ(flash_lines(run.photoplot), c.flashes);
  }
}

TEST(Offsets, LeaveTheArgumentsApertureAsItIsWritten) {
  // Only the points move: AP is copied into the head as without an offset,
  // an empty list included.
  for (const std::string &list : {std::string("1 2\n"), std::string()}) {
    // AP 0.60 keeps its trailing zero in the head. The point 1 2, moved by 1,1, lands at 2 3,
    // which is X20000Y30000.
    const PointRun run = convert_with({"--offset", "1,1"}, list, "0.60");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.photoplot,
              expected_photoplot("0.60", list.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{
                                                            "X20000Y30000D02*X20000Y30000D03*"}));
  }
}

TEST(Offsets, WrongOffsetsAndCoordinatesMovedOutOfRangeAreRefused) {
  const struct {
    const char *name;
    std::string offset;
    std::string list;
    int status;
    std::string message;
  } cases[] = {
      {"one number", "5", "1 2\n", 2, "option --offset takes DX,DY"},
      {"three numbers", "1,2,3", "1 2\n", 2, "option --offset takes DX,DY"},
      {"ten decimals", "0.0000000001,0", "1 2\n", 2, "option --offset takes DX,DY"},
      {"eight whole digits", "10000000,0", "1 2\n", 2, "option --offset takes DX,DY"},
      {"an exponent", "1e3,0", "1 2\n", 2, "option --offset takes DX,DY"},
      {"moved beyond the range", "1,0", "1 2\n214748.3647 0\n", 1,
       "line 2: the X coordinate is out of range"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with({"--offset", c.offset}, c.list);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.photoplot, "");
  }
}

// Film or stencil shrinkage: (X + DX) * SX, exactly, rounded once by the
// rule of every coordinate. Expected values worked out in exact decimals.
TEST(Scales, TheExactProductIsRoundedOnceHalvesTowardPlusInfinity) {
  // The product 0.0001 * 0.5 = 0.00005 mm is half a unit and goes up to 1, while -0.5 goes up to
  // 0. With the offset, (0.0001 - 0.00005) * 3 = 0.00015 gives 2, and (-0.0002 + 0.00005) * 3 =
  // -0.00045 gives -4. 0.00005 + 1e-90 lies just above a half and gives 1; just below it gives 0.
  // One inch times 1.0001 is 25.40254 mm, which gives 254025. In the bottom case only R1 is
  // plotted: its X -1 is negated to 1 and scaled to 1.5 mm.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    std::vector<std::string> flashes;
  } cases[] = {
      {"ties made by the product go up, both signs",
       {"--scale", "0.5"},
       "0.0001 -0.0001\n",
       {"X1Y0D02*X1Y0D03*"}},
      {"two factors, X's and Y's",
       {"--scale", "2,3"},
       "1 1\n",
       {"X20000Y30000D02*X20000Y30000D03*"}},
      {"the offset first, then the factor",
       {"--offset", "-0.00005,0.00005", "--scale", "3"},
       "0.0001 -0.0002\n",
       {"X2Y-4D02*X2Y-4D03*"}},
      {"digits beyond 18 decimals of a unit decide, times a factor",
       {"--scale", "1.000000002"},
       "0.000049999999999999999999999 -0.000049999999999999999999999\n",
       {"X1Y-1D02*X1Y-1D03*"}},
      {"the same digits just below a half without it",
       {"--scale", "1"},
       "0.000049999999999999999999999 -0.000049999999999999999999999\n",
       {"X0Y0D02*X0Y0D03*"}},
      {"a value far below a unit still breaks a tie the offset makes",
       {"--offset", "0.00005,0.00005", "--scale", "1"},
       "1e-90 -1e-90\n",
       {"X1Y0D02*X1Y0D03*"}},
      {"inches scaled",
       {"--units", "in", "--scale", "1.0001"},
       "1 0\n",
       {"X254025Y0D02*X254025Y0D03*"}},
      {"the current form: nanometres",
       {"--x2", "--scale", "0.5"},
       "0.000001 -0.000001\n",
       {"X1Y0D03*"}},
      {"many digits",
       {"--scale", "1.000123456"},
       "123.456789012345678901234567 0\n",
       {"X1234720Y0D02*X1234720Y0D03*"}},
      {"a coordinate the factor brings into range",
       {"--scale", "0.5"},
       "200000 0\n",
       {"X1000000000Y0D02*X1000000000Y0D03*"}},
      {"a bottom side given negated, scaled as seen from the top",
       {"--table", "--side", "bottom", "--bottom-x", "negated", "--scale", "1.5"},
       "Ref,X,Y,Side\nR1,-1,2,bottom\nR2,5,5,top\n",
       {"X15000Y30000D02*X15000Y30000D03*"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(flash_lines(run.photoplot), c.flashes);
  }
}

TEST(Scales, WrongFactorsAndCoordinatesScaledOutOfRangeAreRefused) {
  const struct {
    const char *name;
    std::string factor;
    std::string list;
    int status;
    std::string message;
  } cases[] = {
      {"zero", "0", "1 2\n", 2, "option --scale takes one or two factors above 0"},
      {"a negative factor", "-1", "1 2\n", 2, "option --scale takes"},
      {"three factors", "1,2,3", "1 2\n", 2, "option --scale takes"},
      {"ten decimals", "1.0000000001", "1 2\n", 2, "option --scale takes"},
      {"five whole digits", "10000", "1 2\n", 2, "option --scale takes"},
      {"an empty factor", "1,", "1 2\n", 2, "option --scale takes"},
      {"scaled beyond the range", "1.1", "1 2\n200000 0\n", 1,
       "line 2: the X coordinate is out of range"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const PointRun run = convert_with({"--scale", c.factor}, c.list);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.photoplot, "");
  }
}

// The lines of a component layer after its head, without CR LF.
std::vector<std::string> component_body(const std::string &photoplot) {
  std::vector<std::string> lines;
  // The first aperture select "D10*" plus CR LF, 6 bytes, ends the head, and the component lines
  // follow it. Without such a select the result is empty.
  std::size_t start = photoplot.find("D10*\r\n");
  if (start == std::string::npos) return lines;
  start += 6;
  // Only text ended by CR LF is collected, so anything after the last CR LF is left out.
  for (std::size_t end; (end = photoplot.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(photoplot.substr(start, end - start));
  return lines;
}

TEST(ComponentLayers, AttributeValuesAreEscapedTrimmedAndCleanedOfControlCharacters) {
  const struct {
    const char *name;
    std::string value;  // a CSV field
    std::string written;
  } cases[] = {
      {"backslash", "a\\b", "a\\u005Cb"},
      {"percent", "1%", "1\\u0025"},
      {"asterisk", "*x*", "\\u002Ax\\u002A"},
      {"comma, quoted", "\"10k, 1%\"", "10k\\u002C 1\\u0025"},
      {"every one together", "\"\\%*,\"", "\\u005C\\u0025\\u002A\\u002C"},
      {"blanks at either end", "\"  47k  \"", "47k"},
      {"a control character inside",
       "4\x01k\x7F"
       "7",
       "4k7"},
      {"UTF-8 passes as it is",
       "10\xC2\xB5"
       "F \xE2\x82\xAC",
       "10\xC2\xB5"
       "F \xE2\x82\xAC"},
      {"a Latin-1 byte is escaped",
       "10\xB5"
       "F",
       "10\\u00B5F"},
      {"a cut UTF-8 sequence: its lead as Latin-1, the rest a C1 control",
       "x\xE2\x82"
       "y",
       "x\\u00E2y"},
      {"a surrogate is no UTF-8: each byte read as Latin-1", "\xED\xA0\x80", "\\u00ED\\u00A0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each value goes into the Val cell of a one-row table of top-side parts, where the layer
    // flashes in nanometres.
    const PointRun run = convert_with({"--table", "--components", "--side", "top"},
                                      "Ref,Val,X,Y,Side\nR1," + c.value + ",1,2,top\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(component_body(run.photoplot),
              (std::vector<std::string>{"G04 #@! TO.C,R1*", "G04 #@! TO.CVal," + c.written + "*",
                                        "X1000000Y2000000D03*", "G04 #@! TD*", "M02*"}));
  }
}

TEST(ComponentLayers, AttributesOfOnePartNeverCarryOverToTheNext) {
  // The second part has no value and no rotation: nothing of the first
  // may stand for it, so the attributes are cleared after every flash.
  const PointRun run = convert_with({"--table", "--components", "--side", "top"},
                                    "Designator,Comment,Footprint,Mid X,Mid Y,Rotation,Layer\n"
                                    "C1,100n,C0603,1,2,-90,Top\nTP1,,,3,4,,Top\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(component_body(run.photoplot),
            (std::vector<std::string>{"G04 #@! TO.C,C1*", "G04 #@! TO.CRot,-90*",
                                      "G04 #@! TO.CVal,100n*", "G04 #@! TO.CFtp,C0603*",
                                      "X1000000Y2000000D03*", "G04 #@! TD*", "G04 #@! TO.C,TP1*",
                                      "X3000000Y4000000D03*", "G04 #@! TD*", "M02*"}));
}

TEST(ComponentLayers, BottomPartsInEachConventionComeOutAsSeenFromTheTop) {
  // One bottom part, seen from the top at (10, 20) and rotated 30 degrees
  // counter-clockwise, as each convention writes it.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string row;
  } cases[] = {
      {"as the layer gives it", {}, "U1,10,20,30,bottom"},
      {"KiCad: 180 + angle", {"--bottom-rotation", "180-plus"}, "U1,10,20,210,bottom"},
      {"JLC and Altium: 180 - angle", {"--bottom-rotation", "180-minus"}, "U1,10,20,150,bottom"},
      {"X negated, as seen through the board", {"--bottom-x", "negated"}, "U1,-10,20,30,bottom"},
      {"OrCAD: X negated and 180 - angle",
       {"--bottom-x", "negated", "--bottom-rotation", "180-minus"},
       "U1,-10,20,150,bottom"},
      {"a rotation beyond a turn, with decimals",
       {"--bottom-rotation", "180-plus"},
       "U1,10,20,-869.999999999,bottom"},
  };
  // Each convention must bring the part back to 30 degrees at (10, 20) mm. With 180-plus, 210 -
  // 180 = 30; with 180-minus, 180 - 150 = 30; and a negated X of -10 becomes 10, written
  // X10000000.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is a bottom part on a six-layer board, so the file function names L6,Bot.
    std::vector<std::string> words{"--table", "--components",    "--side",
                                   "bottom",  "--copper-layers", "6"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const PointRun run = convert_with(words, "Ref,X,Y,Rot,Side\n" + c.row + "\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.photoplot.find("G04 #@! TF.FileFunction,Component,L6,Bot*\r\n"),
              std::string::npos);
    // Only the case with decimals in its name expects 30.000000001: with 180-plus, -869.999999999
    // - 180 = -1049.999999999, and adding 3 * 360 gives 30.000000001.
    const std::string rotation =
        std::string(c.name).find("decimals") != std::string::npos ? "30.000000001" : "30";
    EXPECT_EQ(component_body(run.photoplot),
              (std::vector<std::string>{"G04 #@! TO.C,U1*", "G04 #@! TO.CRot," + rotation + "*",
                                        "X10000000Y20000000D03*", "G04 #@! TD*", "M02*"}));
  }
}

TEST(ComponentLayers, RotationsAreNormalisedAboveMinus180UpTo180) {
  const struct {
    std::string cell;
    std::string written;
  } cases[] = {{"180", "180"},  {"-180", "180"},  {"540", "180"},
               {"181", "-179"}, {"-0.5", "-0.5"}, {"359.999", "-0.001"},
               {"+90", "90"},   {"720", "0"},     {"45,5", "45.5"}};
  // Rotations are brought into (-180, 180]: -180 and 540 become 180, 181 becomes -179, 359.999
  // becomes -0.001, and 720 becomes 0. The semicolon table reads 45,5 with a decimal comma as
  // 45.5.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cell);
    const PointRun run = convert_with({"--table", "--components", "--side", "top"},
                                      "Ref;X;Y;Angle;Side\nR1;1;2;" + c.cell + ";top\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.photoplot.find("G04 #@! TO.CRot," + c.written + "*\r\n"), std::string::npos)
        << run.photoplot;
  }
}

TEST(ComponentLayers, WhatCannotMakeAComponentLayerIsRefused) {
  // A designator cell holding only a space and a tab counts as empty. Refused rows end with status
  // 1, refused options with status 2.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    int status;
    std::string message;
  } cases[] = {
      {"a row without a designator",
       {"--side", "top"},
       "Ref,X,Y,Side\nR1,1,2,top\n \t,3,4,top\n",
       1,
       "line 3: the row has no designator"},
      {"no designator column",
       {"--side", "top"},
       "Name,X,Y,Side\nR1,1,2,top\n",
       1,
       "needs a column of designators"},
      {"a rotation with an exponent",
       {"--side", "top"},
       "Ref,X,Y,Rot,Side\nR1,1,2,9e1,top\n",
       1,
       "line 2: the rotation holds no plain decimal number of degrees (at most 9 decimals): "
       "\"9e1\""},
      {"no side", {}, "Ref,X,Y\nR1,1,2\n", 2, "--components needs --side"},
      {"the bottom without its layer",
       {"--side", "bottom"},
       "Ref,X,Y,Side\nR1,1,2,bottom\n",
       2,
       "needs --copper-layers N"},
      {"with --sizes",
       {"--side", "top", "--sizes", "4"},
       "Ref,X,Y,Side\nR1,1,2,top\n",
       2,
       "--components and --sizes exclude each other"},
      {"one copper layer",
       {"--side", "bottom", "--copper-layers", "1"},
       "Ref,X,Y\n",
       2,
       "option --copper-layers takes the number of copper layers, 2 to 99"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words{"--table", "--components"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const PointRun run = convert_with(words, c.list);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.photoplot, "");
  }
  // Every requirement --components lacks, in one line.
  const struct {
    std::vector<std::string> words;
    const char *message;
  } lacking[] = {
      {{"--components"},
       "--components needs --table and --side top or --side bottom (and --copper-layers N for the "
       "bottom)"},
      {{"--components", "--side", "bottom"}, "--components needs --table and --copper-layers N"},
      {{"--components", "--side", "top"}, "--components needs --table: "},
      {{"--components", "--copper-layers", "2"},
       "--components needs --table and --side top or --side bottom: "},
      {{"--components", "--table"},
       "--components needs --side top or --side bottom (and --copper-layers N for the bottom)"},
  };
  for (const auto &c : lacking) {
    SCOPED_TRACE(c.words.size());
    const PointRun run = convert_with(c.words, "1 2\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  // --side top without --table is still refused as an option error.
  const PointRun without_table = convert_with({"--components", "--side", "top"}, "1 2\n");
  EXPECT_EQ(without_table.status, 2);
  const PointRun layers_alone = convert_with({"--copper-layers", "4"}, "1 2\n");
  EXPECT_NE(layers_alone.errors.find("--copper-layers needs --components"), std::string::npos);
  const PointRun bottom_alone = convert_with({"--bottom-x", "negated"}, "1 2\n");
  // --bottom-x on its own is refused for lacking --side.
  EXPECT_NE(bottom_alone.errors.find("need --side"), std::string::npos) << bottom_alone.errors;
}

TEST(ComponentLayers, BottomXNegatedAlsoTurnsPlainPlotsRightWayRound) {
  // Only U1, whose SYM_MIRROR is YES, is plotted as the bottom part. Its X of -10 is negated to 10
  // mm, X100000, and U2 with NO is left out.
  const PointRun run = convert_with({"--table", "--side", "bottom", "--bottom-x", "negated"},
                                    "REFDES,SYM_X,SYM_Y,SYM_MIRROR\nU1,-10,20,YES\nU2,5,5,NO\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.photoplot,
            legacy_file({"%ADD10C,0.3*%", "D10*", "X100000Y200000D02*X100000Y200000D03*"}));
}

}  // namespace
