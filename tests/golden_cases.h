// The cases of the golden corpus, listed in golden/cases.txt: a name (the
// files NAME.xy, NAME.gbr and NAME.trace) and the aperture text.
#pragma once

#include <string>
#include <vector>

struct GoldenCase {
  std::string name;
  std::string aperture;
};

std::string golden_path(const std::string &file);  // a file of the corpus
std::vector<GoldenCase> golden_cases();
