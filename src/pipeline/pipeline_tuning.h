// Every number the sharing of the usual lines among workers is tuned by,
// the sizes that follow from them, and the settings a run is given: how
// many workers, how large a chunk, from which block on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/lines/list_bytes.h"
#include "output/output_stream.h"
#include "output/plot_format.h"

// More workers than this pay nothing: each would wait for the driver to
// write what the others converted.
constexpr unsigned max_workers = 8;

// Lines read and flashed at a time: the records of one batch, and the room
// reserved for its flashes at once.
constexpr std::size_t lines_per_batch = 64;
constexpr std::size_t batch_output_room = lines_per_batch * point_flash_room;

// How far a chunk's last line may run past the chunk: what a chunk reads
// beyond its end. A longer line stops the chunk early.
constexpr std::size_t chunk_slack = 4096;
// A chunk, the byte before it (which tells whether a line starts at its
// first byte) and its slack fit an input block, as the driver reads them.
constexpr std::size_t chunk_size_limit = input_buffer_size - chunk_slack - 1;
constexpr std::size_t chunk_read_limit = 1 + chunk_size_limit + chunk_slack;
// After what a chunk read: the NUL that ends its text and the rest of a
// word read from the NUL on, as the fast road may read.
constexpr std::size_t chunk_text_end_room = 8;

// The output buffers of a chunk must hold the flashes of every line that
// can start in it, or a chunk of short lines would stop early and end its
// run. The shortest usual line, "1 1" and its line feed, is 4 bytes; its
// flash takes at most point_flash_room bytes ("1 1" in inches is 254000
// plot units in either axis). A buffer takes a batch only while a whole
// batch's room is free, so one that turns a batch away already holds more
// than output_buffer_size - batch_output_room bytes.
constexpr std::size_t shortest_usual_line = 4;
constexpr std::size_t most_lines_of_a_chunk =
    (chunk_size_limit + shortest_usual_line - 1) / shortest_usual_line;
constexpr std::size_t least_lines_of_a_full_output =
    (output_buffer_size - batch_output_room) / point_flash_room;
constexpr std::size_t chunk_outputs =
    (most_lines_of_a_chunk + least_lines_of_a_full_output - 1) / least_lines_of_a_full_output;

// Slots of the ring of chunks for each worker, and at most.
constexpr unsigned slots_per_worker = 2;
constexpr unsigned max_slots = 16;

// After a run stopped early, the driver converts alone for the rest of its
// block and this many blocks more: lines that stop chunks often would
// otherwise cost a run for every few lines.
constexpr std::uint64_t blocks_alone_after_a_stop = 2;

// A run starts only with at least this many chunks before the list's end.
constexpr std::uint64_t least_chunks_of_a_run = 2;

// A list whose size is known to be below this is converted by the driver
// alone when the number of workers is left to the program: the threads'
// fixed price (starting them, and the first touch of their buffers, which
// is dear on virtual machines) outweighs their gain. Measured with runs
// from the first block on: 1 MB took 1.40 times the one-thread time, 2 MB
// 1.21, 4 MB 0.90, 8 MB 0.84.
constexpr std::int64_t least_shared_list_size = std::int64_t{8} << 20;

// How the usual lines of a long list are shared among workers. The program
// uses usual_parallel_settings; tests cut tiny chunks to meet every
// boundary in a short list.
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

  friend bool operator==(const ParallelSettings &, const ParallelSettings &) = default;
};

inline constexpr ParallelSettings usual_parallel_settings{
    .workers = 0, .chunk_size = std::size_t{64} << 10, .first_shared_block = 1};

static_assert(chunk_read_limit <= input_buffer_size, "a chunk reads at most an input block");
static_assert(batch_output_room < output_buffer_size, "a batch's flashes fit an output buffer");
static_assert(chunk_outputs * least_lines_of_a_full_output >= most_lines_of_a_chunk,
              "a chunk of the shortest lines fits its output buffers");
static_assert(usual_parallel_settings.chunk_size <= chunk_size_limit, "the usual chunk fits");
static_assert(slots_per_worker >= 1 && max_slots >= 2 * slots_per_worker,
              "a run of two workers has all its slots");
static_assert(max_slots <= slots_per_worker * max_workers, "max_slots caps the ring");
static_assert(least_chunks_of_a_run * usual_parallel_settings.chunk_size <=
                  static_cast<std::size_t>(least_shared_list_size),
              "a list shared from its start holds a run of usual chunks");
