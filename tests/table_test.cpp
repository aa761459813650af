// Placement files and tables as other tools write them: read right with
// --table, refused with one line when they cannot be, and the warnings that
// tell a user when a list was not read as it looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/options.h"
#include "input/cells/name_letters.h"
#include "json_check.h"
#include "test_support.h"

namespace {

using TableRun = OptionRun;

// Parses `words` as the command line's options, then converts `list`
// with aperture 0.5, as the program does.
TableRun convert_with(const std::vector<std::string> &words, const std::string &list) {
  // One folder a test: ctest runs the tests of this file side by side.
  return convert_with_options(
      words, list, "0.5",
      std::string("tables-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The points of a default-form file's flash lines, "X..Y..".
std::vector<std::string> flashes_of(const std::string &photoplot) {
  // flash_lines gives the photoplot's flash lines in file order; the copies are cut in place
  // below.
  std::vector<std::string> flashes = flash_lines(photoplot);
  // Each line is cut just before its first "D02*", so a line of the form
  // "X10000Y70000D02*X10000Y70000D03*" keeps "X10000Y70000".
  for (std::string &flash : flashes) flash.resize(flash.find("D02*"));
  return flashes;
}

// Turns ASCII text into UTF-16 led by the byte-order mark of the chosen order. Each byte is
// widened alone, with a zero high byte, so only bytes below 0x80 come out as the same characters.
// For example "1\n" big-endian gives FE FF 00 31 00 0A, little-endian FF FE 31 00 0A 00.
std::string utf16(const std::string &ascii, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    // Big-endian puts the zero high byte before the character.
    if (big_endian) bytes += '\0';
    bytes += c;
    // Little-endian puts it after.
    if (!big_endian) bytes += '\0';
  }
  return bytes;
}

// Aligned text as Altium writes it: values from the left edge of their
// column, an empty cell left blank (a fiducial has no Comment).
const std::string altium_text =
    "Designator Comment        Layer       Footprint    Center-X(mm) Center-Y(mm) Rotation "
    "Description\r\n"
    "C1         100nF          TopLayer    C0603        10.000       20.000      90       "
    "Capacitor\r\n"
    "FID1                      TopLayer    FIDUCIAL     5.000        6.000       0        \r\n";

// KiCad's text: the header in a comment, numbers from the right edge of
// their column, a part without a value.
const std::string kicad_text =
    "## Unit = mm, Angle = deg.\n"
    "# Ref  Val   Package        PosX       PosY       Rot  Side\n"
    "C1     100n  C_0603     104.1400   -73.6600   90.0000  top\n"
    "FID1         Fiducial     5.0000     6.0000    0.0000  top\n"
    "R1     10k   R_0603    -101.6000   -80.0100  180.0000  bottom\n"
    "## End\n";

// A comma-separated placement list with quoted texts and a Side column, one part on each side. The
// bottom-side case expects R1 alone, and the UTF-16 case this same text widened by utf16.
const std::string kicad_csv =
    "Ref,Val,Package,PosX,PosY,Rot,Side\n"
    "\"C1\",\"100n\",\"C_0603\",104.14,-73.66,90,top\n"
    "\"R1\",\"10k\",\"R_0603\",101.6,-80.01,0,bottom\n";

// Each case is a table as some tool exports it, the options given with it, and the points it must
// flash, in order. The points are in 1/10000 mm as the default form writes them: 104.14 mm is
// X1041400, 1.0 inch is 25.4 mm and so X254000, and 1000 mil is the same 25.4 mm.
TEST(Tables, ReadAsTheirExportersWriteThem) {
  // The case name is shown by SCOPED_TRACE when any check of the case fails.
  const struct {
    const char *name;
    // Results round to the nearest unit: 0.25 mil is 0.00635 mm, that is 63.5 units, and the case
    // with the unit in its header expects Y64.
    std::vector<std::string> words;
    // In the offset case the offset is taken in the values' unit: 100 + 10 = 110 mil is 2.794 mm,
    // written X27940, and 200 - 10 = 190 mil is 4.826 mm, written Y48260.
    std::string list;
    // Lines that are no rows give no flash, and neither do rows on a side not asked for. A row
    // whose designator is "#" is still a row, while "# the space bar", which has no X or Y, gives
    // none.
    std::vector<std::string> flashes;
  } cases[] = {
      {"KiCad CSV", {"--table"}, kicad_csv, {"X1041400Y-736600", "X1016000Y-800100"}},
      {"KiCad CSV, bottom side", {"--table", "--side", "bottom"}, kicad_csv, {"X1016000Y-800100"}},
      {"KiCad CSV in UTF-16 big-endian",
       {"--table"},
       utf16(kicad_csv, true),
       {"X1041400Y-736600", "X1016000Y-800100"}},
      {"KiCad text in inches, header in a comment",
       {"--table"},
       "### Footprint positions ###\n## Unit = inches, Angle = deg.\n## Side : top\n"
       "# Ref     Val   Package  PosX     PosY     Rot   Side\n"
       "C1        100n  C_0603   1.0000   -0.5000  90.0  top\n## End\n",
       {"X254000Y-127000"}},
      {"Protel text, two-word names, values in mil",
       {"--table"},
       "Designator Footprint Mid X Mid Y Ref X Ref Y Pad X Pad Y TB Rotation Comment\n\n"
       "C1   0603  1000mil  500mil  990mil  500mil  950mil  500mil  T  90  100n\n",
       {"X254000Y127000"}},
      {"gEDA PcbXY, mils said in a comment after the header",
       {"--table"},
       "# PcbXY Version 1.0\n# Title: board - PCB X-Y\n"
       "# RefDes, Description, Value, X, Y, rotation, top/bottom\n"
       "# X,Y in mils.  rotation in degrees.\n"
       "R1,\"RES\",10k,1000.00,2000.00,90,top\n",
       {"X254000Y508000"}},
      {"DipTrace, the unit in the header",
       {"--table", "--side", "bottom"},
       "\"RefDes\",\"X (mil)\",\"Y "
       "(mil)\",\"Side\",\"Rotate\"\n\"U1\",\"-10\",\"0.25\",\"Bottom\",\"0\"\n",
       {"X-2540Y64"}},
      {"JLC CPL, units after the values",
       {"--table"},
       "Designator,Mid X,Mid Y,Layer,Rotation\nC1,12.7mm,5.08mm,Top,90\n",
       {"X127000Y50800"}},
      {"a European spreadsheet: semicolons and decimal commas",
       {"--table"},
       "Designator;Mid X;Mid Y;Layer\nC1;110,3400;-73,66;Top\n",
       {"X1103400Y-736600"}},
      {"a spreadsheet's empty cells keep their columns",
       {"--table"},
       "Ref\tVal\tX\tY\n\t\t1.5\t2.5\nR2\t\t3\t4\n",
       {"X15000Y25000", "X30000Y40000"}},
      {"a quoted separator belongs to its value",
       {"--table"},
       "Designator,Comment,Mid X,Mid Y\nJ1,\"MC1,5/3-G-3,81\",5.08,40.64\n"
       "U1,\"say \"\"hi\"\"\",1,2\n",
       {"X50800Y406400", "X10000Y20000"}},
      {"columns by the user's names",
       {"--table", "--columns", "Xcoord,Ycoord"},
       "Part,Xcoord,Ycoord\nA,1,2\n",
       {"X10000Y20000"}},
      {"a mirror column gives the side",
       {"--table", "--side", "bottom"},
       "REFDES,SYM_CENTER_X,SYM_CENTER_Y,SYM_MIRROR\nU1,10,20,NO\nU2,30,40,YES\n",
       {"X300000Y400000"}},
      {"a centre column wins over a pad column",
       {"--table"},
       "Designator,Pad X,Pad Y,Mid X,Mid Y\nC1,1,1,2,2\n",
       {"X20000Y20000"}},
      {"the list's unit named by --units",
       {"--table", "--units", "in"},
       "X,Y\n0.1,-0.1\n",
       {"X25400Y-25400"}},
      {"a preamble with empty lines and a units line",
       {"--table"},
       "Altium Designer Pick and Place Locations\n\n======\n\nUnits used: mil\n\n"
       "Designator Comment Layer Footprint Center-X(mil) Center-Y(mil) Rotation\n"
       "C1 100n TopLayer C0603 100 -200 90\n",
       {"X25400Y-50800"}},
      {"a header after lines of numbers only, in two-word names",
       {"--table"},
       "20261213\n1 2\nDesignator Location X Location Y\nU1 3 4\n",
       {"X30000Y40000"}},
      {"--skip passes lines over before the header is looked for",
       {"--table", "--skip", "2"},
       "X,Y\n9,9\nRef,X,Y\nR1,1,2\n",
       {"X10000Y20000"}},
      {"a units line among the skipped lines still gives the unit",
       {"--table", "--skip", "1"},
       "Units used: mil\nRef,X,Y\nR1,100,200\n",
       {"X25400Y50800"}},
      {"--units says the unit where a column's name gives none the program reads",
       {"--table", "--units", "mil"},
       "Ref,X (um),Y (um)\nR1,100,200\n",
       {"X25400Y50800"}},
      {"values in mil: the offset is in mil too",
       {"--table", "--offset", "10,-10"},
       "Ref,X,Y\nR1,100mil,200mil\n",
       {"X27940Y48260"}},
      {"prose that mentions a unit is no units line",
       {"--table"},
       "Values in mils converted to mm\nNote: all values in inch are rounded\nRef,X,Y\nR1,1,2\n",
       {"X10000Y20000"}},
      {"a keyboard's JLC placement list, a key labelled #",
       {"--table"},
       "Designator,Mid X,Mid Y,Layer,Rotation\nSW1,69.5,24,Top,90\n#,88.5,24,Top,90\n"
       "# the space bar\nSW3,107.5,24,Top,90\n",
       {"X695000Y240000", "X885000Y240000", "X1075000Y240000"}},
      {"X and Y by position words: a fixture's test points",
       {"--table"},
       "TP name,X-pos,Y-pos,test point orientation\nTP1,12.7,5.08,top\nTP2,-3,4,bottom\n",
       {"X127000Y50800", "X-30000Y40000"}},
      {"the side column by its values, one side kept",
       {"--table", "--side", "bottom"},
       "TP name,X-pos,Y-pos,test point orientation\nTP1,12.7,5.08,top\nTP2,-3,4,bottom\n",
       {"X-30000Y40000"}},
      {"the side column by its name, given",
       {"--table", "--side", "top", "--side-column", "Where"},
       "Ref,X,Y,Where,Note\nR1,1,2,T,B\nR2,3,4,B,T\n",
       {"X10000Y20000"}},
      {"names in Cyrillic, given in the other case",
       {"--table", "--columns", "\xd1\x85,\xd1\x83"},
       "\xd0\x9e\xd0\xb1\xd0\xbe\xd0\xb7\xd0\xbd\xd0\xb0\xd1\x87\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xb5;"
       "\xd0\xa5;\xd0\xa3\nR1;1,5;2\n",
       {"X15000Y20000"}},
      {"names in CJK",
       {"--table", "--columns", "\xe6\xa8\xaa,\xe7\xb8\xa6"},
       "\xe9\x83\xa8\xe5\x93\x81,\xe6\xa8\xaa,\xe7\xb8\xa6\nR1,1,2\n",
       {"X10000Y20000"}},
      {"a diameter column named with a letter beyond ASCII",
       {"--table", "--sizes", "\xc3\xb8"},
       "Ref,X,Y,\xc3\x98 [mm]\nH1,1,2,3.2\n",
       {"X10000Y20000"}},
      {"a separator after the last value of every row",
       {"--table"},
       "Ref\t,X\t,Y\t,\nR1\t,1\t,2\t,\nR2\t,3\t,4\t,\n",
       {"X10000Y20000", "X30000Y40000"}},
      {"a separator after the last value of the rows only",
       {"--table"},
       "Ref;X;Y\nR1;1;2;\n",
       {"X10000Y20000"}},
      {"X and Y by position words in any order and punctuation",
       {"--table"},
       "Net;Pos X;Pos Y\nGND;1,5;2\n",
       {"X15000Y20000"}},
      {"X and Y by position words, tab-separated",
       {"--table"},
       "Ref\tX_Loc\tY_Loc\nA\t3\t4\n",
       {"X30000Y40000"}},
      {"X and Y by position words, aligned",
       {"--table"},
       "REF  X-coord  Y-coord\nA    5        6\n",
       {"X50000Y60000"}},
      {"a key labelled # in a European spreadsheet",
       {"--table"},
       "Designator;Mid X;Mid Y;Layer\n#;88,5;24;Top\n",
       {"X885000Y240000"}},
      {"a key labelled ; where --comments takes ;",
       {"--table", "--comments", ";"},
       "Designator,Mid X,Mid Y,Layer,Rotation\n;,107.5,43,Top,0\n; a note, 2 lines\n",
       {"X1075000Y430000"}},
      {"a fixture report whose title states inches",
       {"--table"},
       "Fixture test point report, board A12, INCH units\nTP,X,Y\nTP1,1.2,0.8\n",
       {"X304800Y203200"}},
      {"units as one exporter labels them",
       {"--table"},
       "UUNITS = MILS\nREF,X,Y\nR1,100,200\n",
       {"X25400Y50800"}},
      {"all dimensions in mils",
       {"--table"},
       "Drill report\nAll dimensions in mils.\nRef,X,Y\nR1,100,200\n",
       {"X25400Y50800"}},
      {"coordinates are in inches",
       {"--table"},
       "# Coordinates are in inches\nRef,X,Y\nR1,1,2\n",
       {"X254000Y508000"}},
      {"a title's unit in parentheses",
       {"--table"},
       "Placement report (mil)\nRef,X,Y\nR1,100,200\n",
       {"X25400Y50800"}},
      {"units mentioned in passing state nothing",
       {"--table"},
       "Sizes in mm where given\nConnector J1, 0.1 inch pitch (see notes)\nInch units were "
       "used for the enclosure\nRef,X,Y,Description\nR1,1,2,0.1 inch header in mils units\n",
       {"X10000Y20000"}},
      {"Altium text, a fiducial's empty Comment",
       {"--table"},
       altium_text,
       {"X100000Y200000", "X50000Y60000"}},
      {"Altium text, on one side",
       {"--table", "--side", "top"},
       altium_text,
       {"X100000Y200000", "X50000Y60000"}},
      {"KiCad text, a part without a value",
       {"--table"},
       kicad_text,
       {"X1041400Y-736600", "X50000Y60000", "X-1016000Y-800100"}},
      {"aligned text, values with a blank inside",
       {"--table"},
       "Ref   Comment    X     Y     Description\n"
       "C1    100n       5.0   6.0   capacitor\n"
       "R1    10k 1%     1.0   2.0   resistor\n"
       "FID1             3.0   4.0   fiducial mark\n",
       {"X50000Y60000", "X10000Y20000", "X30000Y40000"}},
      {"an aligned header Ref X Y", {"--table"}, "Ref X Y\nR1 1 2\n", {"X10000Y20000"}},
      {"text typed by hand, its first row under the names by chance",
       {"--table", "--side", "top"},
       "Designator Mid X Mid Y Layer\nR0 -66738.5911 -74948.567 Top\nR1 -9.9999 -9.9999 Top\n",
       {"X-667385911Y-749485670", "X-99999Y-99999"}},
      {"an aligned header Pad X Y, columns by number",
       {"--table", "--columns", "2,3"},
       "Pad X Y\nP1 1 2\n",
       {"X10000Y20000"}},
      {"the user's two-word names in aligned text",
       {"--table", "--columns", "Part X,Part Y"},
       "Ref Part X Part Y\nR1 1 2\n",
       {"X10000Y20000"}},
  };
  // Each table must convert with exit 0, print at most the one note, and flash exactly the listed
  // points.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // convert_with names its folder after the test, not the case, so all these cases share one
    // folder and run one after another in this loop.
    const TableRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    // Nothing said, but where both sides are flashed on one layer.
    const bool both_sides = run.errors.find(
                                "bottom parts, all flashed on one layer; --side top "
                                "or --side bottom takes one\n") != std::string::npos;
    // Tables that hold parts of both sides and are read without --side add the one-line note;
    // every other case must leave standard error empty, so any other warning fails the case.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), both_sides ? 1 : 0)
        << run.errors;
    // The points are compared as a list, so the rows must be flashed in the order they stand in
    // the table.
    EXPECT_EQ(flashes_of(run.photoplot), c.flashes);
  }
}

// The mistakes users make with tables, and lists that cannot be read
// right: refused with exit 1 and one line, and no file made.
TEST(Tables, WhatCannotBeReadRightIsRefused) {
  // Each case names a mistake, gives its options and list, and gives a piece of the one message
  // expected.
  const struct {
    const char *name;
    std::vector<std::string> words;
    std::string list;
    // The message is matched anywhere in the line, so a piece may be a prefix or a middle part. In
    // the case of the line cut inside X's decimals, "2" and 1018 blanks fill 1019 characters, so
    // "1.2345" runs from character 1020 to 1025, across the 1024th. Field 2 is X, as --columns 2,1
    // makes it, so the cut lands inside X.
    const char *message;
  } cases[] = {
      {"no header", {"--table"}, "1 2\n3 4\n", "no header line naming the X and Y columns"},
      {"a slip in a column's name",
       {"--table", "--sizes", "Diamter"},
       "Ref,X,Y,Diameter\nH1,1,2,3.2\n",
       "line 1: --sizes names the column \"Diamter\", which the header does not have; the header "
       "(line 1) has 1 \"Ref\", 2 \"X\", 3 \"Y\", 4 \"Diameter\"; did you mean \"Diameter\"?"},
      {"a side column's name that is no slip of any",
       {"--table", "--side", "top", "--side-column", "Where"},
       "Ref,X,Y,Layer\nR1,1,2,top\n",
       "--side-column names \"Where\", which is no column of the header; the header (line 1) has "
       "1 \"Ref\", 2 \"X\", 3 \"Y\", 4 \"Layer\"; no photoplot"},
      {"the header among the lines skipped",
       {"--table", "--skip", "2"},
       "Ref,X,Y\nR0,9,9\nR1,1,2\n",
       "no header line naming the X and Y columns was found after the 2 lines --skip passes over"},
      {"the user's names not in the header",
       {"--table", "--columns", "A,B"},
       kicad_csv,
       "looked for the names given with --columns (\"A\" and \"B\")"},
      {"--units against the header",
       {"--table", "--units", "mil"},
       "X (mm),Y (mm)\n1,2\n",
       "line 1: the units disagree: the header says mm, but the list is read in mil"},
      {"a value against the units line",
       {"--table"},
       "Units used: mm\nX,Y\n1mil,2\n",
       "line 3: the units disagree: a value says mil"},
      {"a unit in a column's name the program does not read",
       {"--table"},
       "Ref,X (um),Y (um)\nR1,100,200\n",
       "line 1: the column \"X (um)\" names a unit this program does not read: \"um\"; give "
       "--units or convert the file"},
      {"a scale in a column's name",
       {"--table"},
       "Ref;X [1/10 mm];Y [1/10 mm]\nR1;100;200\n",
       "the column \"X [1/10 mm]\" names a unit this program does not read: \"1/10 mm\""},
      {"centimetres in an aligned header",
       {"--table"},
       "Part X (cm) Y (cm)\nR1 1 2\n",
       "the column \"X (cm)\" names a unit this program does not read: \"cm\""},
      {"a fraction of an inch in a units line",
       {"--table"},
       "Units: 1/10000 inch\nRef,X,Y\nR1,100,200\n",
       "line 1: the units line \"Units: 1/10000 inch\" names no unit this program reads"},
      {"a scale before the unit of a units line",
       {"--table"},
       "Title\nUnits = 0.01 mm\nRef,X,Y\nR1,100,200\n",
       "line 2: the units line \"Units = 0.01 mm\" names no unit"},
      {"a unit in words in a units line",
       {"--table"},
       "units: thousandths of an inch\nRef,X,Y\nR1,100,200\n",
       "line 1: the units line"},
      {"micrometres in a units line",
       {"--table"},
       "# Units used: um\nRef,X,Y\nR1,100,200\n",
       "line 1: the units line \"# Units used: um\""},
      {"a unit system, no unit",
       {"--table"},
       "Imperial\nRef,X,Y\nR1,100,200\n",
       "line 1: the units line \"Imperial\""},
      {"plain numbers after values that carry a unit",
       {"--table"},
       "Ref,X,Y\nR1,100mil,200mil\nR2,100,200\n",
       "line 3: column \"X\" holds a number without a unit (\"100\"), though values before it "
       "give one (mil, on line 2)"},
      {"values with a unit after plain numbers",
       {"--table"},
       "Ref,X,Y\nR1,100,200\nR2,100mil,200mil\n",
       "line 3: the units disagree: a value says mil, but values without a unit before it (line "
       "2) were read in mm"},
      {"a units comment among the rows",
       {"--table"},
       "Ref,X,Y\nR1,1,2\n## Unit = inches\nR2,1,2\n",
       "line 3: the units disagree: this comment says inches, but values without a unit before it"},
      {"an unquoted comma in a value",
       {"--table"},
       "Designator,Comment,Mid X,Mid Y\nJ1,MC1,5/3-G-3,81,5.08,40.64\n",
       "line 2: the row has 6 fields, but the header (line 1) has 4; no value of the row is "
       "quoted, so a separator inside one splits it"},
      {"quotes that do not pair",
       {"--table"},
       "Designator,Comment,Mid X,Mid Y\nJ1,\"a\"b\",c\",5.08,40.64\n",
       "line 2: the row has 5 fields, but the header (line 1) has 4; the row holds 4 quotes, "
       "which do not pair into values of the header's count"},
      {"a row cut short", {"--table"}, "X,Y,Side\n1,2\n", "line 2: the row has 2 fields"},
      {"a table read as a list: its header before any point",
       {},
       "PosX PosY\n1 2\n",
       "line 1: the line looks like a table's header, and no line before it holds a point: read "
       "the file with --table"},
      {"a placement file read as a list, its title and header flashed at 0",
       {},
       "### Footprint positions ###\n## Unit = mm, Angle = deg.\n"
       "# Ref Val Package PosX PosY Rot Side\nC1 100n C_0603 1.0 2.0 90 top\n",
       "line 3: the line looks like a table's header, and no line before it holds a point"},
      {"decimal commas split by semicolons",
       {},
       "10,5;3,25\n",
       "line 1: the list looks like it uses decimal commas (\"10,5\"); read it with --table, "
       "which takes them"},
      {"a plain list's units line that states another unit",
       {},
       "UUNITS = MILS\n100 200\n",
       "line 1: the line states the unit mil, but the list is read in mm (the default): give "
       "--units mil"},
      {"a units line against --units",
       {"--units", "in"},
       "# Units used: mm\n1 2\n",
       "line 1: the line states the unit mm, but the list is read in inches (as --units says): "
       "give --units mm"},
      {"decimal commas split by semicolons, --quiet hides no refusal",
       {"--quiet", "--columns", "2,3"},
       "TP1;12,70;8,89\n",
       "line 1: the list looks like it uses decimal commas (\"12,70\")"},
      {"decimal commas split by a tab",
       {},
       "10,5\t3,25\n",
       "line 1: the list looks like it uses decimal commas (\"10,5\")"},
      {"decimal commas in quotes",
       {},
       "\"10,5\";\"3,25\"\n",
       "line 1: the list looks like it uses decimal commas (\"10,5\")"},
      {"decimal commas after whole numbers",
       {},
       "1;2\n10,5;3,25\n",
       "line 2: the list looks like it uses decimal commas (\"10,5\")"},
      {"two columns of side words and no side name",
       {"--table", "--side", "top"},
       "Ref,X,Y,Where,Note\nR1,1,2,T,B\n",
       "line 2: --side needs a column that names the side (Side, Layer, TB, ...), and the header "
       "has none, nor one column whose values are all top and bottom; --side-column NAME names "
       "it"},
      {"--side-column naming no column",
       {"--table", "--side", "top", "--side-column", "Face"},
       "Ref,X,Y,Side\nR1,1,2,top\n",
       "line 1: --side-column names \"Face\", which is no column of the header"},
      {"a side column by its values that later holds no side",
       {"--table", "--side", "top"},
       "Ref,X,Y,Where\nR1,1,2,top\nR2,3,4,middle\n",
       "line 3: the side column holds \"middle\""},
      {"two pairs of X and Y by position words",
       {"--table"},
       "Ref,X-pos,Y-pos,X-loc,Y-loc\nA,1,2,3,4\n",
       "line 1: two pairs of columns may be X and Y, \"X-pos\" and \"X-loc\" with their Y "
       "columns: --columns NAME,NAME chooses one"},
      {"two statements of the unit that disagree",
       {"--table"},
       "Units: mm\nAll dimensions in mils\nRef,X,Y\nR1,1,2\n",
       "line 2: the units disagree: this units line says mil, but the list is read in mm, as "
       "line 1 says"},
      {"a title's unit against --units",
       {"--table", "--units", "mm"},
       "Report, INCH units\nRef,X,Y\nR1,1,2\n",
       "line 1: the units disagree: this units line says inches, but the list is read in mm, as "
       "--units says"},
      {"a title's unit against the header's",
       {"--table"},
       "Placement (mil)\nRef,X (mm),Y (mm)\nR1,1,2\n",
       "line 2: the units disagree: the header says mm, but the list is read in mil, as line 1 "
       "says"},
      {"a row of one field", {"--table"}, "X,Y\n1\n", "line 2: the row has 1 field, but"},
      {"aligned text, an empty X",
       {"--table"},
       "Designator Layer       Center-X(mm) Center-Y(mm) Rotation\n"
       "FID1       TopLayer                 6.000        0\n",
       "line 2: no value under column \"Center-X(mm)\""},
      {"aligned text, a side of two words",
       {"--table", "--side", "top"},
       "Ref  Layer      X    Y\nR1   Top Layer  1.0  2.0\n",
       "line 2: two values under column \"Layer\", \"Top\" and \"Layer\""},
      {"aligned text, a value under two columns",
       {"--table"},
       "Ref  X  Y  Side\nR1   1.5555 top\n",
       "line 2: the value \"1.5555\" stands under both column \"X\" and column \"Y\""},
      {"an unknown two-word name, a row not aligned",
       {"--table"},
       "Ref  Part Number  PosX PosY Rot Side\nR1 LM358 10.0 20.0 90 top\n",
       "line 2: the value \"90\" stands under column \"PosX\" but lines up with neither end"},
      {"aligned text with tabs",
       {"--table"},
       "Ref  X    Y    Comment\nR1\t1.0  2.0\n",
       "line 2: the row has 3 fields, but the header (line 1) has 4, and aligned text with tabs"},
      {"an unknown side",
       {"--table", "--side", "top"},
       "X,Y,Side\n1,2,up\n",
       "line 2: the side column holds \"up\""},
      {"no side column", {"--table", "--side", "top"}, "X,Y\n1,2\n", "--side needs a column"},
      {"grouped digits",
       {"--table"},
       "X;Y\n1.234,5;2\n",
       "column \"X\" holds a number with grouped digits"},
      {"text in X",
       {"--table"},
       "Ref,X,Y\nR1,abc,2\n",
       "line 2: column \"X\" holds no number: \"abc\""},
      {"text after a number",
       {"--table"},
       "X,Y\n1,2 pcs\n",
       "line 2: column \"Y\" holds text after its number"},
      {"no row", {"--table"}, "X,Y\n\n# nothing\n", "has a header (line 1) but no row of data"},
      {"strict: text after a number",
       {"--strict"},
       "12.5abc 1\n",
       "line 1: the X field holds text after its number that is no unit of the list (mm): "
       "\"12.5abc\""},
      {"strict: a unit other than the list's",
       {"--strict"},
       "1 885.826mil\n",
       "line 1: the Y field holds text after its number"},
      {"strict: no point at all",
       {"--strict", "--comments", "#"},
       "# only a comment\n",
       "no line of the list gave a point"},
      {"UTF-16 without a mark",
       {},
       std::string("1\0 \0002\0\n\0", 8) + std::string("3\0 \0004\0\n\0", 8),
       "looks like UTF-16 text without a byte-order mark"},
      {"a workbook",
       {},
       std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml",
       "looks like a zip container, such as an Excel (.xlsx)"},
      {"an old workbook",
       {},
       "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest",
       "looks like an old Office document"},
      {"a PDF", {}, "%PDF-1.7\n1 0 obj\n", "looks like a PDF document"},
      {"a Gerber file, FROM and TO swapped",
       {"--table"},
       "G04 #@! TF.FileFunction,Other,CENTER*\r\n%FSLAX46Y46*%\r\n",
       "looks like a Gerber file, not a list of points: are FROM and TO swapped? The point list "
       "comes first: \"FROM TO AP\""},
      {"strict: decimal commas",
       {"--strict"},
       "10,5;3,25\n",
       "line 1: the list looks like it uses decimal commas (\"10,5\"); read it with --table, "
       "which takes them"},
      {"strict: decimal commas in quotes",
       {"--strict"},
       "\"10,5\";\"3,25\"\n",
       "line 1: the list looks like it uses decimal commas (\"10,5\")"},
      {"strict: a lone CR inside a line",
       {"--strict"},
       "1 2\n3 4\r5 6\n",
       "line 2: a carriage return (CR) inside the line was dropped, joining the text on either "
       "side of it into one field"},
      {"strict: a line longer than 1024 characters",
       {"--strict"},
       "1 2 " + std::string(1100, 'x') + "\n",
       "line 1: the line is longer than 1024 characters, the most that is read of a line"},
      {"a line cut inside Y",
       {"--columns", "3,4"},
       "R1 " + std::string(1010, 'x') + " 12.345 6.789\n",
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and the "
       "cut falls inside or before the Y field (field 4), whose value is unknown"},
      {"a line cut inside X's decimals",
       {"--columns", "2,1"},
       "2" + std::string(1018, ' ') + "1.2345\n",
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and the "
       "cut falls inside or before the X field (field 2)"},
      {"a line cut before Y",
       {},
       "1" + std::string(1100, ' ') + "2\n",
       "line 1: the line is longer than 1024 characters, the most that is read of a line, and the "
       "cut falls inside or before the Y field (field 2)"},
  };
  // Every refusal must exit 1, leave no photoplot, and print exactly one line that holds the
  // expected piece.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TableRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 1);
    // Not even part of a photoplot may be left behind by a refused list.
    EXPECT_EQ(run.photoplot, "");
    // Exactly one newline: the refusal is a single line and no warning goes with it, even where
    // warnings would come before a refusal.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

// Warnings: one line each, the file and the exit status as without them.
// A field of a point and no digit (".", "-.") holds no number, on the fast
// road as on the general one, in every unit and form: the line is flashed
// at 0 and told of, not read as 0 in silence.
TEST(Tables, APointWithoutDigitsIsNoNumberOnEveryRoad) {
  std::string usual;
  // Lines such as "3.25 3.5 7" for i = 3: a fraction in X and in Y, and a third field.
  for (int i = 0; i < 300; ++i)
    usual += std::to_string(i % 40) + ".25 " + std::to_string(i % 50) + ".5 7\n";
  // Each set changes the form, the unit or the order of the columns. With --columns 2,1 the
  // digitless field moves from Y to X and back, so every line below is met as both an X and a Y.
  const std::vector<std::vector<std::string>> option_sets = {{},
                                                             {"--x2"},
                                                             {"--units", "in"},
                                                             {"--units", "mil"},
                                                             {"--x2", "--units", "in"},
                                                             {"--columns", "2,1"}};
  for (const std::vector<std::string> &options : option_sets) {
    // Each line holds one field of only a sign and a point, or only a point, and no digit. By
    // default "8 . 9" has it in Y, ". 8 9" in X, "8 -. 9" in Y, and "+. 8 9" in X.
    for (const char *line : {"8 . 9\n", ". 8 9\n", "8 -. 9\n", "+. 8 9\n"}) {
      // PrintToString turns the option vector into text, so a failure names both the options and
      // the line.
      SCOPED_TRACE(testing::PrintToString(options) + " " + line);
      const TableRun run = convert_with(options, usual + line + usual);
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_NE(run.errors.find("1 line had no number in X or Y and was flashed at 0 (the first is "
                                "line 301)"),
                std::string::npos)
          << run.errors;
    }
  }
}

// Each case is a list that converts with exit 0 but not as it looks. It gives the warnings
// expected and the number of flash lines, including any lines flashed at 0.
TEST(Tables, ListsNotReadAsTheyLookAreWarnedAbout) {
  // Long enough that the fast road reads most of it, one point 1732 mm
  // from the origin among them.
  std::string far_in_long_list;
  // In 40000 lines X stays below 900 mm and Y above -700 mm, so only the added far point passes
  // the metre that the plain-list warning is about.
  for (int i = 0; i < 40000; ++i)
    far_in_long_list += std::to_string(i % 900) + ".25 -" + std::to_string(i % 700) + ".5\n";
  // The far point, then "1 2" so that the far one is not the last line. The list thus has 40002
  // lines, the flash count that case expects.
  far_in_long_list += "12.5 -1732.25\n1 2\n";
  const struct {
    const char *name;
    std::vector<std::string> words;
    // The span warnings need three points: in the inches case X runs from 0.1 to 1.2 and Y from
    // 0.2 to 0.9, the 1.1 by 0.7 mm the warning states. The two-point case gets no warning.
    std::string list;
    std::vector<std::string> warnings;  // each a part of its own line
    // In the case of the line cut in X's decimals, "2 0." and 1100 zeros put the cut among zeros,
    // before the final "1", so the line only warns instead of being refused.
    std::size_t flashes;
  } cases[] = {
      {"text after the empty line",
       {},
       "1 2\n\n3 4\n",
       {"ended at the empty line 2, but lines with text follow (the first is line 3)"},
       1},
      {"blanks after the empty line", {}, "1 2\n\n\n  \n", {}, 1},
      {"a line starting with NUL",
       {},
       std::string("1 2\n\0\n3 4\n", 10),
       {"ended at a NUL byte starting line 2"},
       1},
      {"text after a Ctrl-Z",
       {},
       "1 2\x1a"
       "3 4\n",
       {"ended at a Ctrl-Z byte on line 1"},
       1},
      {"a Ctrl-Z that ends the file", {}, "1 2\n\x1a", {}, 1},
      {"lines without numbers",
       {},
       "x 1\n2 3\ny\n",
       {"2 lines had no number in X or Y and were flashed at 0 (the first is line 1)"},
       3},
      {"a preamble's empty line ends the list before the table",
       {},
       "Pick and Place\n\nX,Y\n1,2\n",
       {"ended at the empty line 2", "line 3 looks like a table's header: try --table",
        "1 line had no number"},
       1},
      {"a plain list's units line that states its unit",
       {},
       "Units: mm\n1 2\n",
       {"1 line had no number in X or Y and was flashed at 0 (the first is line 1)"},
       2},
      {"nothing but comments",
       {"--comments", "#"},
       "# a\n# b\n",
       {"no point was read, though the list is not empty"},
       0},
      {"a unit the list is not read in",
       {},
       "885.826mil 1\n",
       {"1 line gives a unit after a value (mil, the first on line 1) but was read in mm"},
       1},
      {"a commented-out row not of the header's shape",
       {"--table"},
       "Designator,Mid X,Mid Y,Layer,Rotation\nR1,1,2,Top,0\n#R2,3,4,Top\n# R3,5,6\n# 7 8\n",
       {"2 comment lines hold numbers where X and Y stand but not the header's 5 fields, and "
        "were passed over (the first is line 3)"},
       1},
      {"a table in inches, no unit stated",
       {"--table"},
       "Ref,X,Y\nR1,0.1,0.2\nR2,0.5,0.3\nR3,1.2,0.9\n",
       {"no unit is stated in the file, and read in mm its 3 points span 1.1 by 0.7 mm, smaller "
        "than a board; a table in inches? --units in"},
       3},
      {"a table in mil, no unit stated",
       {"--table"},
       "Ref,X,Y\nR1,100,200\nR2,1500,300\nR3,2500,900\n",
       {"no unit is stated in the file, and read in mm its 3 points span 2400 by 700 mm, larger "
        "than a board; a table in mil? --units mil"},
       3},
      {"a plain list in mil, no unit stated",
       {},
       "100 200\n1500 -300\n2500 900\n",
       {"no unit is stated in the file, and read in mm its points reach X 2500 mm from the "
        "origin, farther than a board; a list in mil? --units mil"},
       3},
      {"a plain list in mil, read mostly by the fast road",
       {},
       far_in_long_list,
       {"read in mm its points reach Y 1732.25 mm from the origin"},
       40002},
      {"a plain list within a metre of the origin", {}, "999.9999 -999.9999\n0 0\n1 1\n", {}, 3},
      {"a plain list whose unit is given",
       {"--units", "mm"},
       "100 200\n1500 -300\n2500 900\n",
       {},
       3},
      {"two points are too few to tell the unit by",
       {"--table"},
       "Ref,X,Y\nR1,0.1,0.2\nR2,0.5,0.3\n",
       {},
       2},
      {"a small table whose unit is stated",
       {"--table"},
       "Units: mm\nRef,X,Y\nR1,0.1,0.2\nR2,0.5,0.3\nR3,1.2,0.9\n",
       {},
       3},
      {"an inch mark inside a quoted value",
       {"--table"},
       "Designator,Mid X,Mid Y,Comment\nJ1,5.08,40.64,\"Header .025\" SQ, 6-Pin\"\n"
       "J2,1,2,\"Header .1\" pitch\"\nR1,3,4,\"plain\"\n",
       {"1 row holds a quote inside a quoted value that is not doubled, read as part of the value "
        "(the first is line 2)"},
       3},
      {"an inch mark before X, and a separator after every line's last value",
       {"--table"},
       "\"Designator\";\"Mid X(mm)\";\"Mid Y(mm)\";\"Layer\";\n"
       "\"J1 .025\" SQ; 6-Pin\";\"1,5mm\";\"2mm\";\"Top\";\n"
       "#2;3;4;Top;\n",
       {"1 row holds a quote inside a quoted value that is not doubled, read as part of the value "
        "(the first is line 2)"},
       2},
      {"both sides on one layer",
       {"--table"},
       "Designator,Mid X,Mid Y,Layer\nU1,1,2,Top\nU2,3,4,Bottom\nU3,5,6,Top\n",
       {"the table holds 2 top and 1 bottom parts, all flashed on one layer; --side top or "
        "--side bottom takes one"},
       3},
      {"no row on the side asked for",
       {"--table", "--side", "bottom"},
       "X,Y,Side\n1,2,top\n",
       {"no row is on the bottom side (1 row is on the other)"},
       0},
      {"--quiet", {"--quiet"}, "x\n\n3 4\n", {}, 1},
      {"text after a Ctrl-Z's line end",
       {},
       "1 2\n\x1a\n5 6\n",
       {"ended at a Ctrl-Z byte on line 2, but lines with text follow (the first is line 3)"},
       1},
      {"decimal commas split by a blank",
       {},
       "10,5 3,25\n",
       {"line 1: the list looks like it uses decimal commas (\"10,5\")"},
       1},
      {"grouped digits in quotes",
       {},
       "\"1,234.5\",\"2\"\n",
       {"line 1: the list looks like it uses decimal commas (\"1,234.5\")"},
       1},
      {"commas that separate fields", {}, "12.5,3.25\n1,2\n1,2, 3\n1,2 # a,b\n", {}, 4},
      {"a lone CR inside a line",
       {},
       "1 2\n3 4\r5 6\n",
       {"line 2: a carriage return (CR) inside the line was dropped, joining the text on either "
        "side of it into one field; --strict refuses such lines"},
       2},
      {"a lone CR after Y", {}, "1 2\n3 4 a\rb\n", {}, 2},
      {"a lone CR beside a blank", {}, "1 2\n3\r 4\n", {}, 2},
      {"a line cut where X's decimals no longer count",
       {"--columns", "2,1"},
       "2 0." + std::string(1100, '0') + "1\n",
       {"line 1: the line is longer than 1024 characters, and the rest of it was not read"},
       1},
      {"a line of blanks past its 1024th character",
       {},
       "1 2" + std::string(1100, ' ') + "\n",
       {"line 1: the line is longer than 1024 characters, and the rest of it was not read"},
       1},
      {"a line longer than 1024 characters",
       {},
       "1 2 " + std::string(1100, 'x') + "\n3 4\n",
       {"line 1: the line is longer than 1024 characters, and the rest of it was not read; "
        "--strict refuses such lines"},
       2},
      {"text glued to X",
       {},
       "12.34.5 2\n0x10 2\n1e2e 2\n",
       {"line 1: the X field holds text after its number that is no unit of the list (mm): "
        "\"12.34.5\"; the number before it was read; 3 lines so in all; --strict refuses such "
        "lines"},
       3},
      {"text glued to Y",
       {},
       "1 2\n1 2/3\n",
       {"line 2: the Y field holds text after its number"},
       2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TableRun run = convert_with(c.words, c.list);
    // A warning never changes the exit status.
    EXPECT_EQ(run.status, 0) << run.errors;
    // The number of flash lines, not their points, is what each case checks.
    EXPECT_EQ(flashes_of(run.photoplot).size(), c.flashes);
    EXPECT_TRUE(holds_only_warnings(run.errors)) << run.errors;
    std::size_t lines = 0;
    // Each expected piece must be found somewhere in standard error.
    for (const std::string &warning : c.warnings)
      EXPECT_NE(run.errors.find(warning), std::string::npos) << warning << "\n" << run.errors;
    lines = static_cast<std::size_t>(std::count(run.errors.begin(), run.errors.end(), '\n'));
    // With each expected piece on a line of its own, this bound leaves no room for any unexpected
    // line.
    EXPECT_LE(lines, c.warnings.size()) << run.errors;
    // A case that expects no warning must print nothing, and one that expects warnings must print
    // at least a line.
    EXPECT_EQ(lines == 0, c.warnings.empty()) << run.errors;
  }
  // The same reach in nanometres, the current form's unit.
  const TableRun current = convert_with({"--x2"}, "100 200\n-1500 -300\n250 1900.5\n");
  // In the form --x2 selects, whose unit is the nanometre, the warning still states millimetres.
  // It names both X and Y, as -1500 and 1900.5 are both beyond a metre, while 250 and 200 are not.
  EXPECT_EQ(current.status, 0) << current.errors;
  EXPECT_NE(current.errors.find("read in mm its points reach X 1500 mm and Y 1900.5 mm from the "
                                "origin, farther than a board; a list in mil? --units mil"),
            std::string::npos)
      << current.errors;
}

// UTF-16 in either byte order, and old Mac line ends (the first line end a
// lone CR, an LF later or not), read as the same list in UTF-8 with LF; a
// CR inside a list with LF line ends is still dropped, in its first line
// too, and CR CR LF is a line end.
TEST(Tables, TextFormsReadAsTheSameList) {
  // Two points, flashed as 1.5 mm at X15000 and 2.25 mm at Y22500.
  const std::string list = "1.5 2.25\n-3 4\n";
  const std::vector<std::string> expected{"X15000Y22500", "X-30000Y40000"};
  // UTF-16 little-endian and big-endian, lone CR line ends, a CR first line end followed by LF, CR
  // LF in UTF-16, a CR beside a blank inside a line (in the first line too), and CR CR LF. Each
  // must give the same two flashes and print nothing.
  for (const std::string &form :
       {list, utf16(list, false), utf16(list, true), std::string("1.5 2.25\r-3 4\r"),
        std::string("1.5 2.25\r-3 4\n"), utf16("1.5 2.25\r\n-3 4\r\n", false),
        std::string("1.5 2.25\n-3\r 4\n"), std::string("1.5\r 2.25\n-3 4\n"),
        std::string("1.5 2.25\r\r\n-3 4\r\r\n")}) {
    // No options, so each text form is recognised by the plain-list reading itself.
    const TableRun run = convert_with({}, form);
    EXPECT_EQ(run.status, 0) << run.errors;
    // Even the dropped CR beside a blank gives no warning, as the fields stay split by the blank.
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(flashes_of(run.photoplot), expected);
  }
  // Beyond one block of input and with a character outside the BMP in a
  // comment: the decoding carries across blocks.
  std::string many = "# \xF0\x9F\x93\x8D pins\n";
  // Lines such as "37 1" for i = 37.
  for (int i = 0; i < 30000; ++i) many += std::to_string(i % 100) + " 1\n";
  std::string wide = "\xFF\xFE";
  // Builds the little-endian UTF-16 form by hand. The four-byte character becomes its surrogate
  // pair, and every other byte is ASCII, followed by a zero byte.
  for (std::size_t i = 0; i < many.size(); ++i) {
    if (many.compare(i, 4, "\xF0\x9F\x93\x8D") == 0) {
      wide += std::string("\x3D\xD8\xCD\xDC", 4);  // U+1F4CD as a surrogate pair
      // Passes over the rest of the character's four bytes; the loop's own ++i passes the last.
      i += 3;
      continue;
    }
    wide += many[i];
    wide += '\0';
  }
  // --comments # makes the first line a comment, so its character is decoded but gives no point.
  const TableRun run = convert_with({"--comments", "#"}, wide);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(flashes_of(run.photoplot).size(), 30000u);
  // The UTF-16 file must give the very same photoplot as its UTF-8 source.
  EXPECT_EQ(run.photoplot, convert_with({"--comments", "#"}, many).photoplot);
}

// Table options given without --table, and --side or --separator values that are not taken, end
// the run with status 2, not the 1 of a refused list, and print a single line.
TEST(Tables, TableOptionsNeedATable) {
  for (const std::vector<std::string> &words :
       {std::vector<std::string>{"--columns", "Mid X,Mid Y"},
        {"--side", "top"},
        {"--separator", "tab"},
        {"--table", "--side", "left"},
        {"--table", "--separator", "|"}}) {
    const TableRun run = convert_with(words, "1 2\n");
    // words[0] tells which set failed.
    EXPECT_EQ(run.status, 2) << words[0];
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
}

TEST(Tables, SummaryNamesWhatWasRead) {
  // In the first case, the title and the empty line before the header count as 2 preamble lines,
  // "# note" as 1 comment, and the bottom row C3 as 1 other side. So 2 of the 3 rows are written,
  // and X runs from -0.25 to 1.5 mm.
  const struct {
    std::vector<std::string> words;
    std::string list;
    std::string summary;  // after "point list \""
  } cases[] = {
      {{"--table", "--side", "top", "--summary"},
       "Title\n\nRef,Mid X,Mid Y,Layer\n# "
       "note\nC1,1.5,-2,Top\nC2,-0.25,3.0001,Top\nC3,9,9,Bottom\n",
       "list.txt\": 2 points written; 4 lines passed over (2 preamble, 1 comment, 1 other side); "
       "unit mm: stated nowhere in the file; --units to change; X from -0.25 to 1.5 mm, Y from -2 "
       "to 3.0001 mm; columns X \"Mid X\", Y \"Mid "
       "Y\" (header on line 3); sides: 2 top, 1 bottom\n"},
      // A title that reads as a header, skipped; the unit the values give.
      {{"--table", "--skip", "1", "--summary"},
       "Plot X Y\nRef,X,Y\nR1,100mil,200mil\n",
       "list.txt\": 1 point written; 1 line passed over (1 skipped); unit mil; X from 2.54 to "
       "2.54 mm, Y from 5.08 to 5.08 mm; columns X \"X\", Y \"Y\" (header on line 2)\n"},
  };
  for (const auto &c : cases) {
    const TableRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    // rfind from 0 is a prefix test: standard error must begin with the summary's opening words.
    EXPECT_EQ(run.errors.rfind("xy2gerber: point list \"", 0), 0u) << run.errors;
    // The expected text is matched against the end of standard error. std::min keeps substr within
    // the string, so output shorter than the summary fails the comparison rather than throwing.
    EXPECT_EQ(run.errors.substr(run.errors.size() - std::min(run.errors.size(), c.summary.size())),
              c.summary);
  }
}

}  // namespace

namespace {

// --summary=json: one line on standard error, one JSON object, the
// warnings in it, and the same file as without it.
TEST(Tables, JsonSummaryIsOneObjectForScripts) {
  // Each case gives options, a list, and pieces of the JSON object that must appear verbatim,
  // escaped as they stand on standard error.
  const struct {
    const char *name;
    std::vector<std::string> words;
    // In the second case, 125 mil is 3.175 mm and 40 mil is 1.016 mm, so two apertures, D10 and
    // D11, serve three holes. The units line counts as one preamble line.
    std::string list;
    // Pieces are matched as text, so the order and spacing of the members within one piece must
    // match exactly.
    std::vector<std::string> members;
  } cases[] = {
      {"a table of both sides, with its warning",
       {"--table", "--summary=json"},
       "Designator,Mid X,Mid Y,Layer\nU1,1,2,Top\nU2,3,-4.5,Bottom\nU3,5,6,Top\n",
       {"\"points\":3", "\"unit\":\"mm\",\"unit_source\":\"none\",\"unit_line\":0",
        "\"extent_mm\":{\"x_min\":1,\"x_max\":5,\"y_min\":-4.5,\"y_max\":6}",
        "\"x\":{\"name\":\"Mid X\",\"number\":2}", "\"side\":{\"name\":\"Layer\",\"number\":4}",
        "\"sides\":{\"top\":2,\"bottom\":1}",
        "\"apertures\":[{\"code\":\"D10\",\"diameter_mm\":0.5}]",
        "\"warnings\":[\"point list \\\""}},
      {"diameters for each point, a unit line, in any case",
       {"--table", "--sizes", "Dia", "--summary=JSON"},
       "Units: mil\nRef,X,Y,Dia\nH1,100,200,125\nH2,0,0,40\nH3,1,1,125\n",
       {"\"passed_over\":{\"total\":1,\"skipped\":0,\"preamble\":1",
        "\"unit\":\"mil\",\"unit_source\":\"units line\",\"unit_line\":1",
        "\"apertures\":[{\"code\":\"D10\",\"diameter_mm\":3.175},{\"code\":\"D11\",\"diameter_"
        "mm\":1.016}]",
        "\"warnings\":[]"}},
      {"a plain list and its warning",
       {"--summary=json"},
       "1 2\nno \"number\" \\ here\n3 4\n",
       {"\"points\":3", "\"columns\":null", "\"sides\":null", "\"warnings\":[\"point list \\\"",
        "flashed at 0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TableRun run = convert_with(c.words, c.list);
    EXPECT_EQ(run.status, 0) << run.errors;
    // An ASSERT here ends the whole test, not only this case, when the summary is not one line.
    ASSERT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // The whole of standard error, its newline included, goes to json_check::is_json.
    EXPECT_TRUE(json_check::is_json(run.errors)) << run.errors;
    // The object must open with its "list" member.
    EXPECT_EQ(run.errors.rfind("{\"list\":\"", 0), 0u) << run.errors;
    for (const std::string &member : c.members)
      EXPECT_NE(run.errors.find(member), std::string::npos) << member << "\n" << run.errors;
    // Drops every word that starts with "--summary", the bare form and the =json or =JSON forms
    // alike, so the same list converts without a summary.
    std::vector<std::string> plain_words = c.words;
    std::erase_if(plain_words, [](const std::string &w) { return w.rfind("--summary", 0) == 0; });
    // The summary must leave the photoplot unchanged.
    EXPECT_TRUE(run.photoplot == convert_with(plain_words, c.list).photoplot);
  }
  // An unknown --summary value is refused, and its message quotes the value.
  EXPECT_NE(convert_with({"--summary=xml"}, "1 2\n")
                .errors.find("option --summary takes nothing, or =json, not \"xml\""),
            std::string::npos);
}

}  // namespace

namespace {

// The letters of a name in any script: UTF-8 decoded strictly, cased
// letters folded, punctuation and symbols left out.
TEST(Tables, NameLettersAreDecodedStrictly) {
  // Each case gives bytes, the code point next_code_point must return, and how far it must move
  // `at`.
  const struct {
    std::string text;
    std::uint32_t point;
    // Every invalid sequence must give U+FFFD and move one byte only, so decoding starts again at
    // the next byte.
    std::size_t length;
  } characters[] = {
      {"A", 'A', 1},
      {"\xc3\x98", 0xD8, 2},             // Ø
      {"\xe4\xbd\x8d", 0x4F4D, 3},       // 位
      {"\xf0\x9f\x98\x80", 0x1F600, 4},  // an emoji
      {"\xf8\x88\x80\x80", 0xFFFD, 1},   // no lead byte
      {"\xc0\xaf", 0xFFFD, 1},           // an overlong "/"
      {"\xed\xa0\x80", 0xFFFD, 1},       // a surrogate
      {"\xe4\xbd", 0xFFFD, 1},           // cut short
  };
  // `at` starts at 0, and next_code_point moves it past what it read.
  for (const auto &c : characters) {
    std::size_t at = 0;
    EXPECT_EQ(next_code_point(c.text.data(), c.text.size(), &at), c.point) << c.text;
    EXPECT_EQ(at, c.length) << c.text;
  }
  // fold_case maps a capital letter to its small one in Latin, Cyrillic and Greek, and returns a
  // letter without case as it is.
  EXPECT_EQ(fold_case(0xD8), 0xF8u);      // Ø ø
  EXPECT_EQ(fold_case(0x0416), 0x0436u);  // Ж ж
  EXPECT_EQ(fold_case(0x0401), 0x0451u);  // Ё ё
  EXPECT_EQ(fold_case(0x03A3), 0x03C3u);  // Σ σ
  // The folded letter need not lie near its capital: 0x0178 folds down to 0x00FF.
  EXPECT_EQ(fold_case(0x0178), 0x00FFu);  // Ÿ ÿ
  EXPECT_EQ(fold_case(0x4F4D), 0x4F4Du);  // no case
  // Letters of any script count as name characters, whether cased or not.
  for (const std::uint32_t kept : {std::uint32_t{'x'}, 0xD8u, 0xB5u, 0x4F4Du, 0x0416u})
    EXPECT_TRUE(is_name_character(kept)) << kept;
  // These are left out of names, U+FFFD among them, so a byte that does not decode never matches
  // as a letter.
  for (const std::uint32_t left : {std::uint32_t{'-'}, 0xB0u, 0xD7u, 0x2013u, 0x3001u, 0xFFFDu})
    EXPECT_FALSE(is_name_character(left)) << left;
}

}  // namespace
