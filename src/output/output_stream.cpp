#include "output/output_stream.h"

#include <cerrno>
#include <cstring>

#include "common/last_error.h"
#include "common/run_stop.h"

namespace {

// Every byte of every stream goes through here. Once a signal has asked the
// run to stop, nothing more is written: the photoplot temporary is gone by
// then, and the run ends with the stop's own message.
void write_block(OutputStream *out, const char *bytes, std::size_t count) {
  if (out->error != 0 || count == 0) return;
  if (run_stop_requested()) {
    out->error = EINTR;
    return;
  }
  if (out->file == nullptr) {
    if (!out->sink.take(out->sink.context, bytes, count)) out->error = EIO;
    return;
  }
  errno = 0;
  if (std::fwrite(bytes, 1, count, out->file) != count) out->error = errno_or_eio();
}

}  // namespace

void start_output(OutputStream *out, std::FILE *file) {
  out->file = file;
  out->sink = ByteSink{nullptr, nullptr};
  out->used = 0;
  out->error = 0;
  // Our own buffer already gathers large blocks; a second one in the FILE
  // would only copy them again.
  std::setvbuf(file, nullptr, _IONBF, 0);
}

void put_bytes(OutputStream *out, const char *bytes, std::size_t count) {
  if (count > output_buffer_size - out->used) {
    write_block(out, out->buffer, out->used);
    out->used = 0;
    if (count > output_buffer_size) {
      write_block(out, bytes, count);
      return;
    }
  }
  std::memcpy(out->buffer + out->used, bytes, count);
  out->used += count;
}

void start_sink_output(OutputStream *out, ByteSink sink) {
  out->file = nullptr;
  out->sink = sink;
  out->used = 0;
  out->error = 0;
}

void start_buffered_output(OutputStream *out) {
  out->file = nullptr;
  out->sink = ByteSink{nullptr, nullptr};
  out->used = 0;
  out->error = 0;
}

void write_buffered_through(OutputStream *out, const OutputStream *buffered) {
  write_buffered(out);
  write_block(out, buffered->buffer, buffered->used);
}

void make_room(OutputStream *out, std::size_t count) {
  if (count <= output_buffer_size - out->used) return;
  write_block(out, out->buffer, out->used);
  out->used = 0;
}

void write_buffered(OutputStream *out) {
  write_block(out, out->buffer, out->used);
  out->used = 0;
}

void flush_output(OutputStream *out) {
  write_buffered(out);
  if (out->error == 0 && out->file != nullptr && std::fflush(out->file) != 0)
    out->error = errno_or_eio();
}
