// The usual lines of the point list, converted by several workers at once.
//
// The driver calls convert_usual_lines whenever it is about to read a line.
// When the rest of the current input block is long enough, the call makes a
// plan: it cuts the rest at line starts into one contiguous part for each
// worker. Worker 0 is the driver's own thread, converting straight into its
// output buffer; the others are threads of this unit, woken for the plan,
// each converting into buffers of its own. Each converts the usual lines of
// its part and stops at the part's end, at the first line that is not
// usual (another shape, a bad point, the empty line, a Ctrl-Z or a NUL, a
// line cut by the block's end), or when its buffers are full. The call
// sleeps until all are done, then takes the parts in input order: a part
// that ran to its end hands over to the next; after one that stopped
// early, the next line is the driver's, and a later part is taken only when
// the driver reaches exactly its start in the same block. Whatever the
// driver meets, it meets in input order with one thread's line numbers:
// the file, the messages and the exit status do not depend on the number
// of workers.
//
// Writes keep the order of the input. The taken parts' bytes wait, behind
// the driver's buffer set aside before them, until the next plan. Its round
// writes them in turn while it converts: the driver its aside first, then
// each thread, once it has converted its new part, its own part of the
// plan before, while those bytes are still in its processor's cache.
// Meanwhile the driver adds to its output buffer only what follows them,
// and before that buffer could reach the file the waiting bytes are
// written (by the driver, when no round comes first).
//
// The states: a plan is `none` or `taking`; a part is `free`, `converted`
// (to be taken or dropped) or `taken` (to be written); the writes are
// `in_order`, `waiting` or, during a round, `handed`. A thread's buffers belong to it only while a
// round runs (see worker_threads.h), and the input block is not read on
// until the round has ended.
//
// With one worker (a one-thread build, a list too short so far, a short
// rest of a block) the same call converts the lines straight into the
// driver's output buffer, as one thread always did.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "input/point_reader.h"
#include "output/output_stream.h"
#include "pipeline/parallel_settings.h"
#include "pipeline/worker_threads.h"

constexpr std::size_t lines_per_batch = 64;
// Output buffers of a part: the flashes of a usual line take two to four
// times its bytes, and a thread's part may be nearly a whole block.
constexpr std::size_t part_buffers = 2;

enum class PlanState {
  none,    // no plan: the driver converts alone
  taking,  // parts are converted; the driver takes them as it reaches them
};

enum class PartState {
  free,       // its buffer holds nothing of worth
  converted,  // its flashes wait to be taken, or dropped
  taken,      // its flashes wait to be written
};

enum class WriteState {
  in_order,  // nothing waits: the driver's output buffer may reach the file
  waiting,   // `aside` and the taken parts of `waiting_set` wait, in that order
  handed,    // during a round: the driver writes `aside`, then each thread
             // its own waiting part, in turn
};

struct Part {
  std::size_t start;  // its lines are those that start in [start, stop)
  std::size_t stop;
  std::size_t end;  // where its conversion stopped: `stop` when it read all
  std::uint64_t lines;
  std::int64_t nanoseconds;  // how long its job took, to balance the parts
  PartState state;
  // A thread's part: its flashes, filling one buffer after the other. They
  // reach the file only when the part is written in turn, or by the driver.
  OutputStream output[part_buffers];
  PointRecord records[lines_per_batch];
};

struct ParallelConversion {
  ParallelSettings settings;
  unsigned workers;  // workers wanted, the driver included; fewer if threads fail
  PlanState plan;
  const InputStream *input;
  std::uint64_t plan_block;  // the input block the plan cuts
  unsigned parts;            // parts of the plan
  unsigned next_part;        // the next to take
  unsigned set;              // the buffers of the plan: part[set]
  // Part 0's length, in 64ths of another part's; even at first. After each
  // round it moves halfway towards the length at which the driver and the
  // slowest thread would have taken the same time.
  std::size_t driver_share;
  WriteState writes;
  unsigned waiting_set;
  std::size_t aside_length;  // the driver's bytes before the taken parts
  char *aside;               // a buffer of output_buffer_size bytes
  // While the waiting bytes are handed to a round: whose turn it is to
  // write (0, the driver's aside; then part 1, 2, ...) and the first write
  // error, after which nobody writes.
  std::mutex turn_mutex;
  std::condition_variable turn_passed;
  unsigned write_turn;
  int turn_error;
  Part part[2][max_workers];
  WorkerThreads threads;
  PointRecord records[lines_per_batch];  // the driver's, when alone
  char aside_storage[output_buffer_size];
};

// Prepares a conversion of a list of `list_size` bytes (-1 when not known,
// as for a pipe); starts no thread yet.
void start_parallel_conversion(ParallelConversion *conversion, const ParallelSettings &settings,
                               std::int64_t list_size);

// Converts the usual lines from `in`'s position on, within the current
// block, and writes their flashes after everything written to `out` so far.
// Advances `in` past them and counts them in its line number. Returns how
// many; 0 when the next line is not a usual one or the block ends, for the
// driver to read by the general road.
//
// Between two calls the driver may add one line's flash to `out`, no more.
std::uint64_t convert_usual_lines(ParallelConversion *conversion, InputStream *in,
                                  OutputStream *out);

// Writes what waits (the lines taken so far; what the driver adds to `out`
// after this follows them) and ends the threads. Call it when the points
// end, whatever ended them; a second call does nothing.
void finish_parallel_conversion(ParallelConversion *conversion, OutputStream *out);
