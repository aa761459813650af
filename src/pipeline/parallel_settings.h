// How the usual lines of a long list are shared among workers. The program
// uses usual_parallel_settings; tests cut tiny chunks to meet every
// boundary in a short list.
#pragma once

#include <cstddef>
#include <cstdint>

struct ParallelSettings {
  // Workers, the driver's own thread included. 0: one for each processor
  // the process may run on, at most the build's XY2GERBER_THREADS (when not
  // 0) and max_workers. 1: the driver alone; no thread is ever started.
  unsigned workers;
  // Bytes of the list in which one chunk's lines start (at most
  // chunk_size_limit).
  std::size_t chunk_size;
  // Chunks are shared from this input block of the driver on (the first
  // is 1). Runs need a file whose size is known, and one known to be long
  // (see least_shared_list_size) pays for its threads from the start.
  std::uint64_t first_shared_block;
};

// A list whose size is known to be below this is converted by the driver
// alone when the number of workers is left to the program: the threads'
// fixed price (starting them, and the first touch of their buffers, which
// is dear on virtual machines) outweighs their gain. Measured with runs
// from the first block on: 1 MB took 1.40 times the one-thread time, 2 MB
// 1.21, 4 MB 0.90, 8 MB 0.84.
constexpr std::int64_t least_shared_list_size = std::int64_t{8} << 20;

inline constexpr ParallelSettings usual_parallel_settings{0, std::size_t{64} << 10, 1};
