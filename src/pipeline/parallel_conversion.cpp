#include "pipeline/parallel_conversion.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "input/lines/list_source.h"
#include "output/plot_writer.h"
#include "pipeline/worker_count.h"

#ifndef XY2GERBER_THREADS
#define XY2GERBER_THREADS 0
#endif

namespace {

// The build's cap on the workers: 0 for none, 1 for the one-thread program.
constexpr unsigned built_worker_cap = XY2GERBER_THREADS;

// 1. Converting lines.

// The usual lines `read_batch(records)` reads, up to lines_per_batch at a
// time, into `out`, up to the first line that is not usual. With
// `buffer_only`, a batch is read only while all its flashes fit the buffer,
// which then never reaches a file; `*full` tells whether that stopped it.
// Returns how many.
template <PlotFormat format, bool watch_reach, typename ReadBatch>
std::uint64_t convert_run_in(const ReadBatch &read_batch, OutputStream *out, PointRecord *records,
                             PointReach *reach, bool buffer_only, bool *full) {
  std::uint64_t lines = 0;
  *full = false;
  for (;;) {
    if (buffer_only && output_room(out) < batch_output_room) {
      *full = true;
      break;
    }
    const std::size_t count = read_batch(records);
    // Room for the whole batch at once.
    char *p = reserve_output(out, batch_output_room);
    ReachScreen screen = open_reach_screen();
    for (std::size_t i = 0; i < count; ++i) {
      // Screened first, so that the texts are loaded once for both.
      if constexpr (watch_reach) screen_point(&screen, records[i].x, records[i].y);
      p = put_point_flash<format>(p, records[i].x, records[i].y);
    }
    commit_output(out, p);
    if constexpr (watch_reach) {
      if (!screen_finds_nothing(screen)) measure_reach<unit_of_form(format)>(reach, records, count);
    }
    lines += count;
    if (count < lines_per_batch || output_failed(out)) break;
  }
  return lines;
}

// The form chosen once for the whole run. A component layer never comes
// here (each of its flashes carries attributes), and would get the current
// form's flashes.
// The reach is found only where `reach` is not null.
template <typename ReadBatch>
std::uint64_t convert_run(PlotFormat format, const ReadBatch &read_batch, OutputStream *out,
                          PointRecord *records, PointReach *reach, bool buffer_only, bool *full) {
  const bool watch = reach != nullptr;
  switch (format) {
    case PlotFormat::legacy:
      return watch ? convert_run_in<PlotFormat::legacy, true>(read_batch, out, records, reach,
                                                              buffer_only, full)
                   : convert_run_in<PlotFormat::legacy, false>(read_batch, out, records, reach,
                                                               buffer_only, full);
    case PlotFormat::current:
    case PlotFormat::component_layer:
      break;
  }
  return watch ? convert_run_in<PlotFormat::current, true>(read_batch, out, records, reach,
                                                           buffer_only, full)
               : convert_run_in<PlotFormat::current, false>(read_batch, out, records, reach,
                                                            buffer_only, full);
}

// The chunk's lines: reads its bytes, from the byte before it (which tells
// whether a line starts at its first byte; chunk 0 starts at one), and
// converts the lines that start in it into its buffers, one after the
// other.
void convert_chunk(const ParallelConversion *conversion, Chunk *chunk) {
  const std::uint64_t boundary = conversion->origin + chunk->index * conversion->chunk_size;
  const std::uint64_t read_from = chunk->index == 0 ? boundary : boundary - 1;
  const std::size_t stop = static_cast<std::size_t>(boundary - read_from) + conversion->chunk_size;
  unsigned char *const bytes = chunk->bytes;
  const std::size_t length =
      read_source_at(conversion->source, read_from, bytes, stop + chunk_slack);
  std::memset(bytes + length, 0, chunk_text_end_room);
  chunk->lines = 0;
  chunk->complete = false;
  chunk->outputs_used = 0;
  chunk->reach = PointReach{0, 0};
  std::size_t position = 0;
  if (chunk->index != 0) {
    const void *const feed = std::memchr(bytes, line_feed, length);
    chunk->start_found = feed != nullptr;
    if (feed == nullptr) return;
    position = static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - bytes) + 1;
  } else {
    chunk->start_found = true;
  }
  chunk->start = read_from + position;
  const auto read_batch = [&](PointRecord *records) {
    return read_fast_points_at(bytes, &position, stop, conversion->usual.lines, records,
                               lines_per_batch);
  };
  for (OutputStream &output : chunk->output) {
    start_buffered_output(&output);
    ++chunk->outputs_used;
    bool full;
    chunk->lines +=
        convert_run(conversion->usual.format, read_batch, &output, chunk->records,
                    conversion->usual.watch_reach ? &chunk->reach : nullptr, true, &full);
    if (!full) break;
  }
  chunk->end = read_from + position;
  // Every line that starts in the chunk is converted: position is the
  // first line start after it, where the next chunk's lines start.
  chunk->complete = position >= stop;
}

// 2. The ring of chunks. Everything here runs under the mutex.

Chunk *slot_of(const ParallelConversion *conversion, std::uint64_t index) {
  return &conversion->chunk[index % conversion->slots];
}

bool may_take_a_chunk(const ParallelConversion *conversion) {
  return (conversion->run == RunState::running || conversion->run == RunState::writing) &&
         conversion->next_free < conversion->chunk_count &&
         conversion->next_free < conversion->next_written + conversion->slots;
}

// Whether the run ended, or its last chunk is written: the driver then
// stops it.
bool run_is_over(const ParallelConversion *conversion) {
  return conversion->run == RunState::ending || conversion->next_written == conversion->chunk_count;
}

bool next_to_write_is_converted(const ParallelConversion *conversion) {
  const Chunk *const chunk = slot_of(conversion, conversion->next_written);
  return chunk->state == ChunkState::converted && chunk->index == conversion->next_written;
}

Chunk *take_next_free(ParallelConversion *conversion) {
  Chunk *const chunk = slot_of(conversion, conversion->next_free);
  chunk->index = conversion->next_free++;
  chunk->state = ChunkState::converting;
  return chunk;
}

// Converts the chunk, the lock released meanwhile.
void convert_unlocked(ParallelConversion *conversion, Chunk *chunk,
                      std::unique_lock<std::mutex> *lock) {
  lock->unlock();
  convert_chunk(conversion, chunk);
  lock->lock();
  chunk->state = ChunkState::converted;
}

// The chunk's flashes, straight from its buffers, through the driver's
// stream, which keeps the first error.
void write_chunk(OutputStream *out, const Chunk *chunk) {
  for (unsigned i = 0; i < chunk->outputs_used; ++i) write_buffered_through(out, &chunk->output[i]);
}

// Frees the slot of the chunk just written. Sleeping threads are woken
// only once half the ring is free, so that each wakes for several chunks,
// not for one.
void free_written(ParallelConversion *conversion, Chunk *chunk) {
  chunk->state = ChunkState::free;
  ++conversion->next_written;
  const std::uint64_t free_slots =
      conversion->next_written + conversion->slots - conversion->next_free;
  if (conversion->idle_threads != 0 && 2 * free_slots >= conversion->slots &&
      may_take_a_chunk(conversion))
    conversion->slots_freed.notify_all();
}

// Writes the converted chunks from the next to write on, in order, unless
// another thread writes: the lines of each must start where those written
// end. A chunk that stopped early or starts elsewhere, or a failed write,
// ends the run. Whatever it did, the driver may have something to do now.
void write_in_order(ParallelConversion *conversion, std::unique_lock<std::mutex> *lock) {
  while (conversion->run == RunState::running &&
         conversion->next_written < conversion->chunk_count &&
         next_to_write_is_converted(conversion)) {
    Chunk *const chunk = slot_of(conversion, conversion->next_written);
    if (!chunk->start_found || chunk->start != conversion->written_end) {
      conversion->run = RunState::ending;
      break;
    }
    conversion->run = RunState::writing;
    lock->unlock();
    write_chunk(conversion->output, chunk);
    lock->lock();
    conversion->written_lines += chunk->lines;
    join_reach(&conversion->reach, chunk->reach);
    conversion->written_end = chunk->end;
    conversion->run = chunk->complete && !output_failed(conversion->output) ? RunState::running
                                                                            : RunState::ending;
    free_written(conversion, chunk);
  }
  conversion->chunk_converted.notify_one();
}

// What each thread does: takes chunks while there are, converts them and
// writes what it can, sleeps while there are none, until the threads end.
void run_worker(void *context, unsigned) {
  auto *conversion = static_cast<ParallelConversion *>(context);
  std::unique_lock<std::mutex> lock(conversion->mutex);
  for (;;) {
    ++conversion->idle_threads;
    conversion->slots_freed.wait(lock, [conversion] {
      return conversion->run == RunState::quitting || may_take_a_chunk(conversion);
    });
    --conversion->idle_threads;
    if (conversion->run == RunState::quitting) return;
    Chunk *const chunk = take_next_free(conversion);
    ++conversion->converting;
    convert_unlocked(conversion, chunk, &lock);
    --conversion->converting;
    write_in_order(conversion, &lock);
  }
}

// Ends the run: no chunk is taken or written any more; once the threads
// are done with those they hold, every slot is free. (Nobody writes: only
// a running run is written, and the writer leaves `writing` before the
// run can be seen over.)
void stop_run(ParallelConversion *conversion, std::unique_lock<std::mutex> *lock,
              const InputStream *in) {
  conversion->run = RunState::ending;
  conversion->chunk_converted.wait(*lock, [conversion] { return conversion->converting == 0; });
  for (unsigned i = 0; i < conversion->slots; ++i) conversion->chunk[i].state = ChunkState::free;
  conversion->run = RunState::stopped;
  conversion->first_run_block = in->blocks_read + blocks_alone_after_a_stop;
}

// 3. The driver.

// The driver alone: the usual lines of its current block, straight into
// its buffer.
std::uint64_t convert_alone(ParallelConversion *conversion, InputStream *in, OutputStream *out) {
  const auto read_batch = [&](PointRecord *records) {
    return read_fast_points(in, in->length, conversion->usual.lines, records, lines_per_batch);
  };
  bool full;
  return convert_run(conversion->usual.format, read_batch, out, conversion->records,
                     conversion->usual.watch_reach ? &conversion->reach : nullptr, false, &full);
}

bool may_start_a_run(const ParallelConversion *conversion, const InputStream *in) {
  if (conversion->workers < 2 || conversion->list_size < 0 || in->ended || in->error != 0 ||
      in->blocks_read < conversion->first_run_block)
    return false;
  const auto size = static_cast<std::uint64_t>(conversion->list_size);
  const std::uint64_t here = input_offset(in);
  return here < size && (size - here) / conversion->chunk_size >= least_chunks_of_a_run;
}

// Ends the threads; they sleep or are on their way out, holding no chunk.
void end_threads(ParallelConversion *conversion) {
  {
    const std::lock_guard<std::mutex> lock(conversion->mutex);
    conversion->run = RunState::quitting;
  }
  conversion->slots_freed.notify_all();
  join_worker_threads(&conversion->threads);
  const std::lock_guard<std::mutex> lock(conversion->mutex);
  conversion->run = RunState::stopped;
}

// A ring of at least `slots` chunks: the one the conversion's owner kept
// from an earlier conversion when it is large enough, or a new one left
// uninitialised (only what a chunk uses is ever touched, and every slot of
// a run starts free); null when there is no memory for it.
Chunk *take_ring(ParallelConversion *conversion, unsigned slots) {
  if (conversion->kept_ring != nullptr && conversion->kept_ring_size >= slots)
    return conversion->kept_ring;
  delete[] conversion->kept_ring;
  conversion->kept_ring = new (std::nothrow) Chunk[slots];
  conversion->kept_ring_size = conversion->kept_ring != nullptr ? slots : 0;
  return conversion->kept_ring;
}

// The threads and the ring of the first run: a ring for the workers that
// started. Without a thread, or without memory for the ring, the driver
// goes on alone (false).
bool start_threads_and_ring(ParallelConversion *conversion) {
  conversion->workers =
      start_worker_threads(&conversion->threads, conversion->workers, run_worker, conversion);
  if (conversion->workers >= 2) {
    const unsigned slots = std::min(slots_per_worker * conversion->workers, max_slots);
    Chunk *const ring = take_ring(conversion, slots);
    if (ring != nullptr) {
      // The threads run already.
      const std::lock_guard<std::mutex> lock(conversion->mutex);
      conversion->chunk = ring;
      conversion->slots = slots;
      for (unsigned i = 0; i < slots; ++i) ring[i].state = ChunkState::free;
      return true;
    }
  }
  if (conversion->threads.started != 0) end_threads(conversion);
  conversion->workers = 1;
  return false;
}

// Starts a run from the driver's place, written through `out`; false when
// there are no workers to share it with.
bool start_run(ParallelConversion *conversion, const InputStream *in, OutputStream *out) {
  if (conversion->chunk == nullptr && !start_threads_and_ring(conversion)) return false;
  const std::lock_guard<std::mutex> lock(conversion->mutex);
  conversion->origin = input_offset(in);
  conversion->chunk_count = (static_cast<std::uint64_t>(conversion->list_size) -
                             conversion->origin + conversion->chunk_size - 1) /
                            conversion->chunk_size;
  conversion->next_free = conversion->next_written = 0;
  conversion->written_end = conversion->origin;
  conversion->written_lines = 0;
  conversion->output = out;
  conversion->run = RunState::running;
  if (conversion->idle_threads != 0) conversion->slots_freed.notify_all();
  return true;
}

// A run from the driver's place, the driver converting chunks like any
// worker until the run ends; the driver's stream then goes on where the
// last chunk written stopped.
std::uint64_t take_chunks(ParallelConversion *conversion, InputStream *in, OutputStream *out) {
  // What the driver wrote comes first.
  write_buffered(out);
  if (output_failed(out)) return 0;
  if (!start_run(conversion, in, out)) return convert_alone(conversion, in, out);
  std::unique_lock<std::mutex> lock(conversion->mutex);
  for (;;) {
    write_in_order(conversion, &lock);
    if (run_is_over(conversion)) break;
    if (may_take_a_chunk(conversion)) {
      convert_unlocked(conversion, take_next_free(conversion), &lock);
    } else {
      conversion->chunk_converted.wait(lock, [conversion] {
        return run_is_over(conversion) || may_take_a_chunk(conversion) ||
               (conversion->run == RunState::running && next_to_write_is_converted(conversion));
      });
    }
  }
  stop_run(conversion, &lock, in);
  const std::uint64_t lines = conversion->written_lines;
  const std::uint64_t end = conversion->written_end;
  lock.unlock();
  move_input_past_lines(in, end, lines);
  return lines;
}

}  // namespace

void start_parallel_conversion(ParallelConversion *conversion, const ParallelSettings &settings,
                               const ListSource &source, std::int64_t list_size,
                               const UsualLines &usual) {
  conversion->usual = usual;
  conversion->chunk_size = settings.chunk_size < 1                  ? 1
                           : settings.chunk_size > chunk_size_limit ? chunk_size_limit
                                                                    : settings.chunk_size;
  const bool short_list = list_size >= 0 && list_size < least_shared_list_size;
  conversion->workers = settings.workers != 0 ? settings.workers
                        : short_list          ? 1
                                              : usable_workers(built_worker_cap);
  if (conversion->workers > max_workers) conversion->workers = max_workers;
  conversion->slots = 1;
  conversion->source = source;
  conversion->list_size = list_size;
  conversion->first_run_block = settings.first_shared_block;
  conversion->run = RunState::stopped;
  conversion->origin = 0;
  conversion->chunk_count = 0;
  conversion->next_free = conversion->next_written = 0;
  conversion->written_end = 0;
  conversion->written_lines = 0;
  conversion->reach = PointReach{0, 0};
  conversion->output = nullptr;
  conversion->converting = 0;
  conversion->idle_threads = 0;
  conversion->chunk = nullptr;
  init_worker_threads(&conversion->threads);
}

std::uint64_t convert_usual_lines(ParallelConversion *conversion, InputStream *in,
                                  OutputStream *out) {
  if (may_start_a_run(conversion, in)) return take_chunks(conversion, in, out);
  return convert_alone(conversion, in, out);
}

void finish_parallel_conversion(ParallelConversion *conversion) {
  if (conversion->threads.started != 0) end_threads(conversion);
  conversion->chunk = nullptr;
}

void init_parallel_conversion(ParallelConversion *conversion) {
  conversion->chunk = nullptr;
  conversion->kept_ring = nullptr;
  conversion->kept_ring_size = 0;
  init_worker_threads(&conversion->threads);
}

void release_parallel_conversion(ParallelConversion *conversion) {
  delete[] conversion->kept_ring;
  conversion->kept_ring = nullptr;
  conversion->kept_ring_size = 0;
}
