// The golden corpus: hard point lists with the photoplot file and the trace
// that every platform must reproduce byte for byte. The expected files come
// from an independent x87 reference (golden/x87_reference.cpp), not from
// this program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/convert.h"
#include "golden_cases.h"
#include "test_support.h"

namespace {

TEST(Golden, ConversionAndTraceMatchTheReference) {
  const std::vector<GoldenCase> cases = golden_cases();
  ASSERT_FALSE(cases.empty());
  const std::string folder = make_scratch_folder("golden-in-process");
  for (const GoldenCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = golden_path(c.name + ".xy");
    const std::string to = folder + "/" + c.name + ".gbr";
    std::FILE *trace = temporary_stream();
    std::FILE *errors = temporary_stream();
    ASSERT_NE(trace, nullptr);
    ASSERT_NE(errors, nullptr);
    const int status = convert_point_list(("'" + from + "' '" + to + "' " + c.aperture).c_str(),
                                          tracing_settings, trace, errors);
    EXPECT_EQ(status, 0) << rewound_contents(errors);
    EXPECT_EQ(read_file(to), read_file(golden_path(c.name + ".gbr")));
    EXPECT_EQ(rewound_contents(trace), "from = " + from + "\r\nto   = " + to +
                                           "\r\nap   = " + c.aperture + "\r\n" +
                                           read_file(golden_path(c.name + ".trace")));
    std::fclose(trace);
    std::fclose(errors);
  }
}

}  // namespace
