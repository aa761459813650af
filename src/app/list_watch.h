// Telling whether a point list changed while it was read: a regular file's
// size and modification time, taken as it is opened and again at the end.
// A list that is no regular file (a pipe, a terminal) has no stamp.
#pragma once

#include <cstdint>
#include <cstdio>

struct ListStamp {
  bool known;  // a regular file's stamp
  std::uint64_t size;
  std::int64_t modified;  // in the system's own ticks (nanoseconds, or 100 ns)
};

ListStamp stamp_of_list(std::FILE *file);

// True when `before` is known and the file now has another size or
// modification time, or when the reading met the file's end at
// `end_met` (-1: it did not), before the size it had at the start.
bool list_changed(std::FILE *file, const ListStamp &before, std::int64_t end_met);
