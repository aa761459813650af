// How the usual lines of a block are shared among workers. The program
// uses usual_parallel_settings; tests cut tiny parts to meet every
// boundary in a short list.
#pragma once

#include <cstddef>
#include <cstdint>

struct ParallelSettings {
  // Workers, the driver's own thread included. 0: one for each processor
  // the process may run on, at most the build's XY2GERBER_THREADS (when not
  // 0) and max_workers. 1: the driver alone; no thread is ever started.
  unsigned workers;
  // Input bytes: no part is cut shorter than part_minimum, nor longer than
  // part_limit.
  std::size_t part_minimum;
  std::size_t part_limit;
  // Blocks are shared from this input block on (the first is 1). Threads
  // cost a fixed price (starting them, and the first touch of their
  // buffers, which is dear on virtual machines) and each block a little:
  // lists shorter than 16 blocks of 128 KiB (about 10^5 usual points)
  // were measured faster without them.
  std::uint64_t first_shared_block;
};

// A list whose size is known to be below this is converted by the driver
// alone when the number of workers is left to the program: the threads'
// fixed price was measured to outweigh their gain up to about 6 MB
// (4 MB: 1.24 times the one-thread time; 6 MB: 0.95; 10 MB: 0.84).
constexpr std::int64_t least_shared_list_size = std::int64_t{8} << 20;

inline constexpr ParallelSettings usual_parallel_settings{0, std::size_t{1} << 14,
                                                          std::size_t{1} << 17, 16};
