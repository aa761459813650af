/*
 * Supplies the data for the golden tests. It builds paths inside the corpus folder named by
 * XY2GERBER_GOLDEN, reads the golden cases from cases.txt, and lists the worked examples with
 * their command-line options.
 */
#include "golden_cases.h"

#include <sstream>

#include "test_support.h"

// The corpus folder and the file name are joined with a single "/".
std::string golden_path(const std::string &file) {
  return std::string(XY2GERBER_GOLDEN) + "/" + file;
}

// Each entry holds the options, then the point list, the expected photoplot file and the aperture
// text. Lists such as placement.pos, placement-kicad.csv and cases.txt are reused with other
// options for other outputs.
std::vector<WorkedExample> worked_examples() {
  return {
      {{"--comments", "#", "--columns", "4,5"}, "placement.pos", "placement.gbr", "0.6"},
      {{"--skip", "4", "--strict", "--columns", "2,3"}, "testpoints.csv", "testpoints.gbr", "0.8"},
      {{"--units=mil"}, "drill-mils.xy", "drill-mils.gbr", "0.3"},
      {{"--table", "--sizes", "Diameter"},
       "holes-and-testpoints.csv",
       "holes-and-testpoints.gbr",
       "0.6"},
      {{"--table", "--offset", "-100,80"}, "placement.pos", "placement-moved.gbr", "0.6"},
      {{"--table", "--side", "top"}, "placement-utf16.csv", "placement-utf16-top.gbr", "0.6"},
      {{"--table", "--components", "--side", "top"},
       "placement-kicad.csv",
       "component-kicad-top.gbr",
       "0.3"},
      {{"--table", "--components", "--side", "bottom", "--copper-layers", "2", "--bottom-rotation",
        "180-plus"},
       "placement-kicad.csv",
       "component-kicad-bottom.gbr",
       "0.3"},
      {{"--table", "--components", "--side", "top"},
       "pick-place-altium.txt",
       "component-altium-top.gbr",
       "0.3"},
      {{"--table", "--components", "--side", "bottom", "--copper-layers", "4", "--bottom-rotation",
        "180-minus"},
       "pick-place-altium.txt",
       "component-altium-bottom.gbr",
       "0.3"},
      {{"--table", "--components", "--side", "top"}, "cpl-jlc.csv", "component-jlc-top.gbr", "0.3"},
      {{"--table", "--components", "--side", "bottom", "--copper-layers", "2", "--bottom-rotation",
        "180-minus"},
       "cpl-jlc.csv",
       "component-jlc-bottom.gbr",
       "0.3"},
  };
}

std::vector<GoldenCase> golden_cases() {
  std::istringstream list(read_file(golden_path("cases.txt")));
  std::vector<GoldenCase> cases;
  // Name and aperture are read as pairs split on white space. The loop stops at the first pair
  // that cannot be read whole, so an empty file gives no cases and a trailing lone name is
  // dropped.
  for (GoldenCase c; list >> c.name >> c.aperture;) cases.push_back(c);
  return cases;
}
