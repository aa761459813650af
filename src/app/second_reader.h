// A second thread for the usual lines. While the driver converts the first
// part of an input block, the second thread converts the usual lines of the
// rest into its own buffer; when the driver reaches that part it takes the
// flashes over and goes on from where the thread stopped (at the block's
// end, at the first line of another shape, or when its buffer was full).
// The thread also writes: with its next part it is given the bytes of the
// block before, the driver's and its own, and writes them to the file
// before it reads on, while the driver fills another buffer. The file is
// the same byte for byte as with one thread: the thread only does, ahead
// of time and in order, what the driver would do next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "input/point_reader.h"
#include "output/output_stream.h"

constexpr std::size_t second_batch_size = 64;

// The thread and the driver hand work to each other through `state`. Each
// side waits for its turn by spinning a little, then, if still waiting,
// by sleeping on `changed`: blocks follow each other within a fraction of
// a millisecond, and waking a sleeping thread can take longer than that.
enum class SecondState { idle, task, done, quit };

struct SecondReader {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  bool started;  // the thread runs
  std::atomic<SecondState> state;
  // The task: first the bytes to write, the driver's `driver_length` bytes
  // at `driver_bytes` and then, with `own_bytes`, those the thread has kept
  // from its part before; then the lines of `input`'s current block from
  // `start` on. The driver leaves the bytes and the block alone until
  // `written` and the part is read.
  const char *driver_bytes;
  std::size_t driver_length;
  bool own_bytes;
  std::atomic<bool> written;
  const InputStream *input;
  std::size_t start;
  // The result: how many lines were read and where they end; their
  // flashes are in `output`, which is never filled beyond its buffer.
  // Writes go to its file, and their first error stays in it.
  std::size_t end;
  std::uint64_t lines;
  OutputStream output;
  PointRecord records[second_batch_size];
};

// Prepares the reader for a conversion writing to `file`.
void init_second_reader(SecondReader *reader, std::FILE *file);

// Hands the thread the bytes to write (driver_bytes, driver_length and
// own_bytes, set by the caller), then the lines of `input`'s current block
// from `start` on, starting the thread the first time. False when no
// thread can be started: the driver then works on alone.
bool start_second_part(SecondReader *reader, const InputStream *input, std::size_t start);

// Waits until the bytes handed over with the part are written.
void wait_second_writes(SecondReader *reader);

// Waits until the part is read. Returns whether it was read before this was
// called (the driver was the slower).
bool wait_second_part(SecondReader *reader);

// Ends the thread, if it runs, once it has read any part it was given
// (which lies past where the list ended, and is dropped).
void stop_second_reader(SecondReader *reader);
