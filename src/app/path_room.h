// Room for a path the program makes or follows: a resolved name of up to
// 4096 bytes, and what a temporary file's name adds to it.
#pragma once

#include <cstddef>

constexpr std::size_t photoplot_path_room = 4096 + 256;
