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

// Waits until `ready()`, spinning first, for some hundred microseconds on
// current processors. Each round of the spin also offers the processor to
// another thread, so that a waiting thread costs little where threads
// cannot truly run side by side (one core, an emulator, valgrind).
template <typename Ready>
void wait_until(SecondReader *reader, Ready ready) {
  constexpr int spin_checks = 1 << 9;
  for (int i = 0; i < spin_checks; ++i) {
    if (ready()) return;
    for (int j = 0; j < 16; ++j) relax();
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(reader->mutex);
  reader->changed.wait(lock, ready);
}

template <typename Ready>
SecondState wait_for(SecondReader *reader, Ready ready) {
  wait_until(reader, [reader, ready] { return ready(reader->state.load(std::memory_order_acquire)); });
  return reader->state.load(std::memory_order_acquire);
}

void set_state(SecondReader *reader, SecondState state) {
  {
    const std::lock_guard<std::mutex> lock(reader->mutex);
    reader->state.store(state, std::memory_order_release);
  }
  reader->changed.notify_all();
}

// The bytes of the block before, in the order of the file.
void write_handed_bytes(SecondReader *reader) {
  OutputStream *out = &reader->output;
  write_through(out, reader->driver_bytes, reader->driver_length);
  if (reader->own_bytes) write_through(out, out->buffer, out->used);
  out->used = 0;
  {
    const std::lock_guard<std::mutex> lock(reader->mutex);
    reader->written.store(true, std::memory_order_release);
  }
  reader->changed.notify_all();
}

void read_second_part(SecondReader *reader) {
  const InputStream *const input = reader->input;
  std::size_t position = reader->start;
  std::uint64_t lines = 0;
  OutputStream *out = &reader->output;
  // A batch is only read while all its flashes fit: the buffer must never
  // need a file.
  while (output_buffer_size - out->used >= second_batch_size * flash_record_room) {
    const std::size_t count = read_fast_points_at(input, &position, input->length, false,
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
    write_handed_bytes(reader);
    read_second_part(reader);
    set_state(reader, SecondState::done);
  }
}

}  // namespace

void init_second_reader(SecondReader *reader, std::FILE *file) {
  reader->started = false;
  reader->state.store(SecondState::idle);
  reader->driver_bytes = nullptr;
  reader->driver_length = 0;
  reader->own_bytes = false;
  reader->written.store(true);
  reader->input = nullptr;
  reader->start = 0;
  reader->end = 0;
  reader->lines = 0;
  reader->output.file = file;
  reader->output.used = 0;
  reader->output.error = 0;
  reader->output.buffer = reader->output.storage;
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
  reader->written.store(false, std::memory_order_relaxed);
  set_state(reader, SecondState::task);
  return true;
}

void wait_second_writes(SecondReader *reader) {
  wait_until(reader, [reader] { return reader->written.load(std::memory_order_acquire); });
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
