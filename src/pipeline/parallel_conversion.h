// The usual lines of a long point list, converted by several workers at
// once.
//
// A run of chunks starts where the driver stands in the list, at a line
// start, the origin: chunk k holds the lines that start in
// [origin + k C, origin + (k + 1) C), C the chunk size. Every worker, the
// driver's own thread included, takes the next chunk nobody has taken,
// reads its bytes from the file at their place into the chunk's own input
// buffer (the workers side by side, none moving the driver's stream) and
// converts its usual lines into the chunk's own output buffers. It stops
// at the chunk's end, or early at the first line that is not usual:
// another shape, a bad point, the empty line, a Ctrl-Z or a NUL, a line
// that runs past what it read, the end of the file.
//
// The chunks are written in input order, each after everything before
// it, straight from its buffers: whichever worker finds the next chunk to
// write converted, and nobody writing, writes it and those converted after
// it. A chunk that stopped early ends the run: later chunks are dropped,
// and the driver's stream goes on where that chunk stopped, line by line,
// as one thread would. Meanwhile the driver converts chunks like any
// worker; it sleeps only when none is left to take. So the driver meets
// everything in input order, with one thread's line numbers: the file, the
// messages and the exit status do not depend on the number of workers.
//
// A chunk is `free`, `converting` (a worker holds it and its buffers) or
// `converted` (its buffers wait to be written). The chunks of a run sit in
// a ring of slots, chunk k in slot k modulo the slots in use: a worker
// takes a chunk only while its slot is free, that is, while it is fewer
// than the slots ahead of the next chunk to write.
//
// The run is in one of five states (RunState), each change made under the
// mutex; the numbers are the transitions below.
//
//              1              2
//    stopped ----> running ------> writing
//     ^ |  ^         |  ^    3        |
//     | |  |         |  +-------------+
//     8 7  |       5 |                | 4
//     | |  |         v                |
//     | v  +--6--- ending <-----------+
//    quitting
//
//  - stopped: no run. The threads, if any, sleep; the driver converts alone.
//  - running: the workers take free chunks and convert them.
//  - writing: running, and one thread, the writer, writes the chunks next in
//    order, one after the other, the lock released meanwhile; nobody else
//    writes, the others still take chunks.
//  - ending: no chunk is taken or written any more; those held are
//    finished, then their slots freed.
//  - quitting: the threads leave their loops, holding no chunk.
//
//  1 start_run (driver): a run from where the driver's stream stands.
//  2 write_in_order (the writer: whichever thread, the driver or a worker,
//    finds the next chunk to write converted).
//  3 the chunk is written, complete, and the write went well (writer).
//  4 the chunk written stopped early, or its write failed (writer).
//  5 the next chunk to write holds no line start, or starts elsewhere than
//    where the lines written end (write_in_order); or every chunk is
//    written (driver, stop_run).
//  6 stop_run (driver): no chunk is held any more; every slot is freed.
//  7 end_threads (driver): the conversion finishes, or no ring can be had.
//  8 end_threads (driver): every thread has returned.
//
// Runs need a list whose size is known (a regular file, which can be read
// at any place) and more than one worker, that is, a thread the system
// starts and memory for the ring of its chunks; otherwise, and in the first
// blocks of a list, and for a while after a run stopped early, the driver
// converts the usual lines of its current block alone, straight into its
// output buffer, as one thread always did.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "input/point_reader.h"
#include "input/reading/point_reach.h"
#include "output/output_stream.h"
#include "output/plot_format.h"
#include "pipeline/pipeline_tuning.h"
#include "pipeline/worker_threads.h"

// What the usual lines are read as, and the form their flashes are
// written in.
struct UsualLines {
  FastLines lines;
  PlotFormat format;
  // Whether to find how far the points reach (a list whose unit nothing
  // states, read in millimetres, where a metre away gives a list in mil
  // away): otherwise the loop that writes them does nothing more.
  bool watch_reach;
};

enum class RunState { stopped, running, writing, ending, quitting };

enum class ChunkState { free, converting, converted };

struct Chunk {
  ChunkState state;
  std::uint64_t index;  // its number in the run
  // Where its lines start and where its conversion stopped, in the file;
  // `complete` when it stopped at the next chunk's first line.
  bool start_found;  // false when what it read holds no line start
  std::uint64_t start;
  std::uint64_t end;
  bool complete;
  std::uint64_t lines;
  PointReach reach;       // of the points it converted
  unsigned outputs_used;  // the output buffers its flashes went to, from the first
  OutputStream output[chunk_outputs];
  PointRecord records[lines_per_batch];
  // What it read, from the byte before it, then the NUL that ends the text
  // and the bytes the fast road may read past it.
  unsigned char bytes[chunk_read_limit + chunk_text_end_room];
};

struct ParallelConversion {
  UsualLines usual;
  std::size_t chunk_size;
  unsigned workers;        // workers wanted, the driver included; fewer if threads fail
  ListSource source;       // read at places, never in order
  std::int64_t list_size;  // -1 when not known
  // The driver converts alone until its stream has read this block.
  std::uint64_t first_run_block;

  // The run, shared by all workers under `mutex`.
  std::mutex mutex;
  std::condition_variable chunk_converted;  // the driver sleeps on it
  std::condition_variable slots_freed;      // threads sleep on it
  RunState run;
  std::uint64_t origin;        // where chunk 0 starts
  std::uint64_t chunk_count;   // chunks that start before the list's known end
  std::uint64_t next_free;     // the next chunk nobody has taken
  std::uint64_t next_written;  // the next chunk to write
  std::uint64_t written_end;   // where the lines written end, in the file
  std::uint64_t written_lines;
  // The driver's stream, whose file the writer writes the chunks to, and
  // whose error it keeps; only the writer touches it during a run.
  OutputStream *output;
  unsigned converting;    // chunks threads hold
  unsigned idle_threads;  // threads asleep for want of a chunk

  WorkerThreads threads;
  PointRecord records[lines_per_batch];  // the driver's, alone
  // How far the points written so far reach, the chunks' and the
  // driver's own.
  PointReach reach;
  // The ring, `slots` chunks (each some 2.2 MB, most of it output buffers
  // that only chunks of very short lines reach) in use, the kept ring
  // once the threads of the first run are there, for the workers that
  // started, and set under `mutex`, which the threads read it under; null
  // until then, and in a conversion that never shares its lines.
  Chunk *chunk;
  unsigned slots;
  // The chunks, taken from the heap by the first conversion that shares
  // its lines and kept for the next conversion of the same owner (a
  // process that converts many times takes their memory once), until
  // release_parallel_conversion. Nothing in them outlives a run: every
  // slot a run uses starts free, and a chunk's fields are set when it is
  // taken.
  Chunk *kept_ring;
  unsigned kept_ring_size;
};

// Prepares a conversion's state for its first conversion: no ring yet.
void init_parallel_conversion(ParallelConversion *conversion);

// Gives the kept ring back to the heap; after finish_parallel_conversion,
// once no more conversions are made with it.
void release_parallel_conversion(ParallelConversion *conversion);

// Prepares a conversion of the list `source`, with a state that
// init_parallel_conversion prepared, of `list_size` bytes (-1 when
// not known, as for a pipe), whose usual lines are read and written as
// `usual` says; starts no thread yet.
void start_parallel_conversion(ParallelConversion *conversion, const ParallelSettings &settings,
                               const ListSource &source, std::int64_t list_size,
                               const UsualLines &usual);

// Converts the usual lines from `in`'s position on and writes their
// flashes after everything written to `out` so far. Advances `in` past
// them and counts them in its line number. Returns how many; 0 when the
// next line is not a usual one or its block ends, for the driver to read
// by the general road.
std::uint64_t convert_usual_lines(ParallelConversion *conversion, InputStream *in,
                                  OutputStream *out);

// How far from the origin the points convert_usual_lines wrote reach.
inline PointReach usual_lines_reach(const ParallelConversion *conversion) {
  return conversion->reach;
}

// Ends the threads and gives back the ring. Call it when the points end,
// whatever ended them; a second call does nothing.
void finish_parallel_conversion(ParallelConversion *conversion);
