#include "golden_cases.h"

#include <sstream>

#include "test_support.h"

std::string golden_path(const std::string &file) {
  return std::string(XY2GERBER_GOLDEN) + "/" + file;
}

std::vector<GoldenCase> golden_cases() {
  std::istringstream list(read_file(golden_path("cases.txt")));
  std::vector<GoldenCase> cases;
  for (GoldenCase c; list >> c.name >> c.aperture;) cases.push_back(c);
  return cases;
}
