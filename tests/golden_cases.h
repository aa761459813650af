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

// The README's worked examples, as exporters wrote them, with their
// options: the list and the photoplot file in examples/, and AP.
struct WorkedExample {
  std::vector<std::string> options;
  const char *list;
  const char *photoplot;
  const char *aperture;
};

std::vector<WorkedExample> worked_examples();
