#include "app/second_reader.h"

#include <system_error>

#include "app/point_flash.h"

namespace {

// Lets the other hardware thread of the core run while spinning.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Waits until `state` satisfies `ready`, spinning first; returns the state.
// The spin lasts some hundred microseconds on current processors but takes
// few instructions, so that a waiting thread costs little where threads
// cannot truly run side by side (under an emulator or valgrind).
template <typename Ready>
SecondState wait_for(SecondReader *reader, Ready ready) {
  constexpr int spin_checks = 1 << 9;
  for (int i = 0; i < spin_checks; ++i) {
    const SecondState state = reader->state.load(std::memory_order_acquire);
    if (ready(state)) return state;
    for (int j = 0; j < 16; ++j) relax();
  }
  std::unique_lock<std::mutex> lock(reader->mutex);
  reader->changed.wait(lock, [reader, ready] { return ready(reader->state.load()); });
  return reader->state.load();
}

void set_state(SecondReader *reader, SecondState state) {
  {
    const std::lock_guard<std::mutex> lock(reader->mutex);
    reader->state.store(state, std::memory_order_release);
  }
  reader->changed.notify_all();
}

void read_second_part(SecondReader *reader) {
  const InputStream *const input = reader->input;
  std::size_t position = reader->start;
  std::uint64_t lines = 0;
  OutputStream *out = &reader->output;
  out->used = 0;
  // A batch is only read while all its flashes fit: the buffer must never
  // need a file.
  while (output_buffer_size - out->used >= second_batch_size * flash_record_room) {
    const std::size_t count = read_plain_points_at(input, &position, input->length, false,
                                                   reader->records, second_batch_size);
    for (std::size_t i = 0; i < count; ++i) write_point_flash(out, reader->records[i]);
    lines += count;
    if (count < second_batch_size) break;
  }
  reader->end = position;
  reader->lines = lines;
}

void run_second_reader(SecondReader *reader) {
  for (;;) {
    const SecondState state = wait_for(
        reader, [](SecondState s) { return s == SecondState::task || s == SecondState::quit; });
    if (state == SecondState::quit) return;
    read_second_part(reader);
    set_state(reader, SecondState::done);
  }
}

}  // namespace

void init_second_reader(SecondReader *reader) {
  reader->started = false;
  reader->state.store(SecondState::idle);
  reader->input = nullptr;
  reader->start = 0;
  reader->end = 0;
  reader->lines = 0;
  reader->output.file = nullptr;
  reader->output.used = 0;
  reader->output.error = 0;
}

bool start_second_part(SecondReader *reader, const InputStream *input, std::size_t start) {
  if (!reader->started) {
    // The one place a library call reports failure by an exception: without
    // a thread the driver simply reads on alone.
    try {
      reader->thread = std::thread(run_second_reader, reader);
    } catch (const std::system_error &) {
      return false;
    }
    reader->started = true;
  }
  reader->input = input;
  reader->start = start;
  set_state(reader, SecondState::task);
  return true;
}

bool wait_second_part(SecondReader *reader) {
  const bool was_done = reader->state.load(std::memory_order_acquire) == SecondState::done;
  wait_for(reader, [](SecondState s) { return s == SecondState::done; });
  reader->state.store(SecondState::idle, std::memory_order_relaxed);
  return was_done;
}

void stop_second_reader(SecondReader *reader) {
  if (!reader->started) return;
  // A part still being read lies past where the list ended: let it finish.
  if (reader->state.load(std::memory_order_acquire) == SecondState::task)
    wait_second_part(reader);
  set_state(reader, SecondState::quit);
  reader->thread.join();
  reader->started = false;
}
