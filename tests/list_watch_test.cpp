// The stamp that tells a list changed while it was read.
#include "app/list_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

// The reading's end counts only when it falls short of the size the list
// had at the start; a list no longer the same size or time has changed.
TEST(ListWatch, ToldByTheReadingsEndAndTheFilesStamp) {
  const std::string folder = make_scratch_folder("list-watch");
  const std::string path = folder + "/p.txt";
  const std::string list = "1 2\n3 4\n";
  const struct {
    const char *name;
    std::int64_t end_met;  // where the reading met the file's end, or -1
    const char *appended;  // written to the list after its stamp
    bool changed;
  } cases[] = {
      {"read whole", 8, "", false},      {"not read to its end", -1, "", false},
      {"ended short", 5, "", true},      {"ended at its start", 0, "", true},
      {"appended to", 8, "5 6\n", true}, {"appended to, not read to its end", -1, "5", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path, list);
    std::FILE *const file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const ListStamp stamp = stamp_of_list(file);
    EXPECT_TRUE(stamp.known);
    EXPECT_EQ(stamp.size, list.size());
    if (c.appended[0] != '\0') write_file(path, list + c.appended);
    EXPECT_EQ(list_changed(file, stamp, c.end_met), c.changed);
    std::fclose(file);
  }
}

}  // namespace
