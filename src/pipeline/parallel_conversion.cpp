#include "pipeline/parallel_conversion.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "output/plot_writer.h"
#include "pipeline/worker_count.h"

#ifndef XY2GERBER_THREADS
#define XY2GERBER_THREADS 0
#endif

namespace {

// The build's cap on the workers: 0 for none, 1 for the one-thread program.
constexpr unsigned built_worker_cap = XY2GERBER_THREADS;

// Part 0's share, in 64ths of another part: where it starts (even parts:
// each worker writes its own) and its bounds.
constexpr std::size_t share_unit = 64;
constexpr std::size_t first_driver_share = share_unit;
constexpr std::size_t least_driver_share = 1;
constexpr std::size_t most_driver_share = 2 * share_unit;

using Clock = std::chrono::steady_clock;

std::int64_t nanoseconds_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// What the driver may add to its output buffer between two calls: one
// line's flash.
constexpr std::size_t driver_line_room = flash_record_room;

constexpr unsigned char line_feed = 0x0A;

// 1. Writing in order.

// Writes the bytes that wait: those the driver set aside, then the taken
// parts in input order.
void write_waiting(ParallelConversion *conversion, OutputStream *out) {
  if (conversion->writes != WriteState::waiting) return;
  write_through(out, conversion->aside, conversion->aside_length);
  conversion->aside_length = 0;
  Part *const parts = conversion->part[conversion->waiting_set];
  for (unsigned i = 0; i < max_workers; ++i) {
    if (parts[i].state != PartState::taken) continue;
    for (OutputStream &output : parts[i].output) {
      write_through(out, output.buffer, output.used);
      output.used = 0;
    }
    parts[i].state = PartState::free;
  }
  conversion->writes = WriteState::in_order;
}

// Before `count` more bytes go to `out`: when they might make it hand its
// buffer to the file, the bytes that wait go first.
void keep_order(ParallelConversion *conversion, OutputStream *out, std::size_t count) {
  if (count > output_buffer_size - out->used) write_waiting(conversion, out);
}

// 2. Converting a run of usual lines.

// The usual lines that start in [*position, stop) of the block, into `out`
// a batch at a time, up to the first line that is not usual. With
// `buffer_only`, a batch is read only while all its flashes fit the
// buffer, which then never reaches a file; `*full` tells whether that
// stopped it. Returns how many.
std::uint64_t convert_run(const InputStream *in, std::size_t *position, std::size_t stop,
                          OutputStream *out, PointRecord *records, bool buffer_only,
                          bool *full) {
  std::uint64_t lines = 0;
  *full = false;
  for (;;) {
    if (buffer_only && output_buffer_size - out->used < lines_per_batch * flash_record_room) {
      *full = true;
      break;
    }
    const std::size_t count =
        read_fast_points_at(in, position, stop, false, records, lines_per_batch);
    // Room for the whole batch at once.
    char *p = reserve_output(out, lines_per_batch * flash_record_room);
    for (std::size_t i = 0; i < count; ++i) p = put_flash(p, records[i].x, records[i].y);
    commit_output(out, p);
    lines += count;
    if (count < lines_per_batch || out->error != 0) break;
  }
  return lines;
}

// The driver alone, from the stream's position up to `stop`.
std::uint64_t convert_alone(ParallelConversion *conversion, InputStream *in, OutputStream *out,
                            std::size_t stop) {
  std::uint64_t lines = 0;
  for (;;) {
    // While bytes wait, the buffer must not reach the file: convert what
    // fits, then write them and go on.
    keep_order(conversion, out, lines_per_batch * flash_record_room);
    const bool in_order = conversion->writes == WriteState::in_order;
    bool full;
    lines += convert_run(in, &in->position, stop, out, conversion->records, !in_order, &full);
    if (!full) break;
  }
  in->line_number += lines;
  return lines;
}

// A thread's part, into its buffers one after the other.
void convert_part(const InputStream *in, Part *part) {
  std::size_t position = part->start;
  part->lines = 0;
  for (OutputStream &output : part->output) output.used = 0;
  for (OutputStream &output : part->output) {
    bool full;
    part->lines += convert_run(in, &position, part->stop, &output, part->records, true, &full);
    if (!full) break;
  }
  part->end = position;
}

// In a round the waiting bytes are handed to: waits for the turn of
// `worker`, writes its waiting part, if it has one, and passes the turn on.
void write_in_turn(ParallelConversion *conversion, unsigned worker) {
  Part *const waiting = &conversion->part[conversion->waiting_set][worker];
  std::unique_lock<std::mutex> lock(conversion->turn_mutex);
  conversion->turn_passed.wait(lock, [conversion, worker] {
    return conversion->write_turn == worker;
  });
  int error = conversion->turn_error;
  lock.unlock();
  if (waiting->state == PartState::taken) {
    for (OutputStream &output : waiting->output) {
      if (error == 0) {
        write_through(&output, output.buffer, output.used);
        error = output.error;
      }
      output.used = 0;
    }
    waiting->state = PartState::free;
  }
  lock.lock();
  conversion->turn_error = error;
  ++conversion->write_turn;
  lock.unlock();
  conversion->turn_passed.notify_all();
}

// What a thread does in a round: its part of the plan, then its part of the
// plan before.
void convert_worker_part(void *context, unsigned worker) {
  const Clock::time_point start = Clock::now();
  auto *conversion = static_cast<ParallelConversion *>(context);
  Part *const part = &conversion->part[conversion->set][worker];
  convert_part(conversion->input, part);
  if (conversion->writes == WriteState::handed) write_in_turn(conversion, worker);
  part->nanoseconds = nanoseconds_since(start);
}

// Moves part 0's share halfway towards the one at which the driver, which
// took `driver_time`, and the slowest thread would have been done together.
// The time of a part grows about in step with its length.
void balance_parts(ParallelConversion *conversion, std::int64_t driver_time) {
  std::int64_t slowest = 0;
  for (unsigned i = 1; i < conversion->parts; ++i) {
    const std::int64_t time = conversion->part[conversion->set][i].nanoseconds;
    if (time > slowest) slowest = time;
  }
  if (driver_time <= 0 || slowest <= 0) return;
  // Halfway: share * (1 + slowest / driver_time) / 2, the ratio at most 4.
  if (slowest > 4 * driver_time) slowest = 4 * driver_time;
  std::size_t share = static_cast<std::size_t>(
      static_cast<std::int64_t>(conversion->driver_share) * (driver_time + slowest) /
      (2 * driver_time));
  if (share < least_driver_share) share = least_driver_share;
  if (share > most_driver_share) share = most_driver_share;
  conversion->driver_share = share;
}

// Whether the waiting bytes can be handed to a round of `parts` workers:
// every waiting part has its worker in the round.
bool can_hand_writes(const ParallelConversion *conversion, unsigned parts) {
  if (conversion->writes != WriteState::waiting) return false;
  const Part *const waiting = conversion->part[conversion->waiting_set];
  for (unsigned i = parts; i < max_workers; ++i)
    if (waiting[i].state == PartState::taken) return false;
  return true;
}

// 3. Plans.

// Where the first line starting at or after `offset` begins.
std::size_t line_start_from(const InputStream *in, std::size_t offset) {
  if (offset >= in->length) return in->length;
  const void *const feed = std::memchr(in->buffer + offset, line_feed, in->length - offset);
  if (feed == nullptr) return in->length;
  return static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - in->buffer) + 1;
}

// Cuts the rest of the block into parts for the workers there are; false
// when it is too short to share (or the list too short so far).
bool cut_parts(ParallelConversion *conversion, const InputStream *in) {
  const ParallelSettings &settings = conversion->settings;
  if (conversion->workers < 2 || in->blocks_read < settings.first_shared_block) return false;
  const std::size_t rest = in->length - in->position;
  unsigned parts = conversion->workers;
  while (parts > 1 && rest / parts < settings.part_minimum) --parts;
  if (parts < 2) return false;
  const std::size_t share = conversion->driver_share;
  std::size_t other = rest * share_unit / (share + (parts - 1) * share_unit);
  if (other > settings.part_limit) other = settings.part_limit;
  std::size_t first = other * share / share_unit;
  if (first == 0) first = 1;

  Part *const set = conversion->part[conversion->set];
  std::size_t start = in->position;
  unsigned count = 0;
  while (count < parts && start < in->length) {
    Part *part = &set[count++];
    part->start = start;
    part->stop = line_start_from(in, start + (count == 1 ? first : other));
    part->state = PartState::converted;
    start = part->stop;
  }
  if (count < 2) {
    set[0].state = PartState::free;
    return false;
  }
  conversion->parts = count;
  return true;
}

// Makes a plan of the rest of the block and converts it: the threads their
// parts while the driver writes what waits and converts part 0.
bool make_plan(ParallelConversion *conversion, const InputStream *in, OutputStream *out) {
  if (conversion->threads.started + 1 < conversion->workers &&
      in->blocks_read >= conversion->settings.first_shared_block)
    conversion->workers = start_worker_threads(&conversion->threads, conversion->workers);
  // The parts that wait to be written keep their buffers.
  conversion->set = conversion->writes == WriteState::waiting ? 1 - conversion->waiting_set
                                                              : conversion->set;
  if (!cut_parts(conversion, in)) return false;
  conversion->input = in;
  conversion->plan_block = in->blocks_read;
  const Clock::time_point start = Clock::now();
  const bool handing = can_hand_writes(conversion, conversion->parts);
  if (handing) {
    for (unsigned i = 1; i < conversion->parts; ++i)
      for (OutputStream &output : conversion->part[conversion->waiting_set][i].output) {
        output.file = out->file;
        output.error = 0;
      }
    conversion->writes = WriteState::handed;
    conversion->write_turn = 0;
  } else {
    write_waiting(conversion, out);
  }
  begin_round(&conversion->threads, conversion->parts);
  if (handing) {
    write_through(out, conversion->aside, conversion->aside_length);
    conversion->aside_length = 0;
    {
      const std::lock_guard<std::mutex> lock(conversion->turn_mutex);
      conversion->turn_error = out->error;
      conversion->write_turn = 1;
    }
    conversion->turn_passed.notify_all();
  }
  // Part 0 goes straight into the driver's buffer, after what waits; while
  // threads still write, it must not reach the file.
  Part *const first = &conversion->part[conversion->set][0];
  std::size_t position = first->start;
  bool full;
  first->lines = convert_run(in, &position, first->stop, out, conversion->records, handing, &full);
  first->end = position;
  const std::int64_t driver_time = nanoseconds_since(start);
  end_round(&conversion->threads);
  if (handing) {
    // Every part of the round has passed the turn.
    if (out->error == 0) out->error = conversion->turn_error;
    conversion->writes = WriteState::in_order;
  }
  balance_parts(conversion, driver_time);
  conversion->plan = PlanState::taking;
  conversion->next_part = 0;
  return true;
}

// The part's lines become the driver's: the stream goes on after them, and
// their flashes wait to be written after everything the driver wrote. Part
// 0's flashes are in the driver's buffer already.
void take_part(ParallelConversion *conversion, InputStream *in, OutputStream *out, Part *part) {
  in->position = part->end;
  in->line_number += part->lines;
  if (part == &conversion->part[conversion->set][0]) {
    part->state = PartState::free;
    return;
  }
  // Lines of the driver's own between two parts: all of it goes in order.
  if (conversion->writes == WriteState::waiting && out->used != 0) write_waiting(conversion, out);
  if (conversion->writes == WriteState::in_order) {
    std::swap(out->buffer, conversion->aside);
    conversion->aside_length = out->used;
    out->used = 0;
    conversion->writes = WriteState::waiting;
    conversion->waiting_set = conversion->set;
  }
  part->state = PartState::taken;
}

void drop_plan(ParallelConversion *conversion) {
  Part *const set = conversion->part[conversion->set];
  for (unsigned i = conversion->next_part; i < conversion->parts; ++i) set[i].state = PartState::free;
  conversion->plan = PlanState::none;
}

// Takes the parts from the stream's position on, up to one that stopped
// early. A part the driver did not reach exactly, in the same block (it
// read past it, or a Ctrl-Z ended the input), is dropped with the rest.
std::uint64_t take_parts(ParallelConversion *conversion, InputStream *in, OutputStream *out) {
  std::uint64_t lines = 0;
  Part *const set = conversion->part[conversion->set];
  while (conversion->next_part < conversion->parts) {
    Part *part = &set[conversion->next_part];
    if (in->blocks_read != conversion->plan_block || in->ended || in->position > part->start) {
      drop_plan(conversion);
      return lines;
    }
    if (in->position < part->start) return lines;
    take_part(conversion, in, out, part);
    ++conversion->next_part;
    lines += part->lines;
    if (part->end != part->stop) break;
  }
  if (conversion->next_part == conversion->parts) conversion->plan = PlanState::none;
  return lines;
}

}  // namespace

void start_parallel_conversion(ParallelConversion *conversion, const ParallelSettings &settings,
                               std::int64_t list_size) {
  conversion->settings = settings;
  const bool short_list = list_size >= 0 && list_size < least_shared_list_size;
  conversion->workers = settings.workers != 0 ? settings.workers
                        : short_list          ? 1
                                              : usable_workers(built_worker_cap);
  if (conversion->workers > max_workers) conversion->workers = max_workers;
  conversion->plan = PlanState::none;
  conversion->input = nullptr;
  conversion->plan_block = 0;
  conversion->parts = 0;
  conversion->next_part = 0;
  conversion->set = 0;
  conversion->driver_share = first_driver_share;
  conversion->writes = WriteState::in_order;
  conversion->waiting_set = 0;
  conversion->aside_length = 0;
  conversion->aside = conversion->aside_storage;
  for (auto &set : conversion->part) {
    for (Part &part : set) {
      part.start = part.stop = part.end = 0;
      part.lines = 0;
      part.nanoseconds = 0;
      part.state = PartState::free;
      for (OutputStream &output : part.output) {
        output.file = nullptr;
        output.used = 0;
        output.error = 0;
        output.buffer = output.storage;
      }
    }
  }
  init_worker_threads(&conversion->threads, convert_worker_part, conversion);
}

std::uint64_t convert_usual_lines(ParallelConversion *conversion, InputStream *in,
                                  OutputStream *out) {
  if (conversion->plan == PlanState::none) make_plan(conversion, in, out);
  std::uint64_t lines = 0;
  if (conversion->plan == PlanState::taking) lines = take_parts(conversion, in, out);
  if (lines == 0) {
    const std::size_t stop = conversion->plan == PlanState::taking
                                 ? conversion->part[conversion->set][conversion->next_part].start
                                 : in->length;
    lines = convert_alone(conversion, in, out, stop);
  }
  keep_order(conversion, out, driver_line_room);
  return lines;
}

void finish_parallel_conversion(ParallelConversion *conversion, OutputStream *out) {
  write_waiting(conversion, out);
  stop_worker_threads(&conversion->threads);
}
