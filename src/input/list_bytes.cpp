#include "input/list_bytes.h"

#include <cerrno>
#include <cstring>

#include "common/last_error.h"
#include "input/positioned_read.h"

namespace {

// Reads the next block; false when nothing more can be read.
bool refill(InputStream *in) {
  if (in->ended) return false;
  errno = 0;
  const std::size_t got = std::fread(in->buffer, 1, input_buffer_size, in->file);
  in->position = 0;
  in->length = got;
  in->block_offset = in->next_offset;
  in->next_offset += got;
  // The NUL after the block, and defined bytes for the words read past it.
  std::memset(in->buffer + got, 0, 8);
  // Editors on Windows start UTF-8 text with a byte-order mark: it is no
  // part of the first point.
  if (in->blocks_read == 0 && got >= 3 && in->buffer[0] == 0xEF && in->buffer[1] == 0xBB &&
      in->buffer[2] == 0xBF)
    in->position = 3;
  ++in->blocks_read;
  if (got == 0) {
    in->ended = true;
    if (std::ferror(in->file)) in->error = errno_or_eio();
    return false;
  }
  return true;
}

}  // namespace

void start_input(InputStream *in, std::FILE *file) {
  in->file = file;
  in->position = 0;
  in->length = 0;
  std::memset(in->buffer, 0, 8);
  in->ended = false;
  in->error = 0;
  in->line_number = 0;
  in->blocks_read = 0;
  in->block_offset = 0;
  in->next_offset = 0;
  std::setvbuf(file, nullptr, _IONBF, 0);
}

void move_input_to(InputStream *in, std::uint64_t offset) {
  if (offset >= in->block_offset && offset <= in->block_offset + in->length) {
    in->position = static_cast<std::size_t>(offset - in->block_offset);
  } else {
    in->position = in->length = 0;
    in->buffer[0] = 0;
    in->block_offset = in->next_offset = offset;
  }
  // Reads at other places may have moved the file's position (on Windows
  // they do): the next block must come from where this one ends.
  errno = 0;
  if (!seek_list(in->file, in->next_offset)) {
    in->ended = true;
    in->error = errno_or_eio();
  }
}

std::size_t next_line_start(const InputStream *in, std::size_t offset) {
  if (offset >= in->length) return in->length;
  const void *const feed = std::memchr(in->buffer + offset, line_feed, in->length - offset);
  if (feed == nullptr) return in->length;
  return static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - in->buffer) + 1;
}

InputStream *read_list_line(InputStream *in, char *line) {
  char *q = line;  // where the next character of the line goes
  char *const line_end = line + line_capacity;
  bool any_byte = false;
  for (;;) {
    if (in->position == in->length && !refill(in)) break;
    const unsigned char *p = in->buffer + in->position;
    const unsigned char *const end = in->buffer + in->length;
    any_byte = true;
    while (p != end) {
      // Eight bytes at a time while they hold no control byte and both the
      // block and the line have room: copied whole, then cut back to the
      // first control byte, which the byte-wise step below takes.
      const std::size_t room = static_cast<std::size_t>(line_end - q);
      const std::size_t left = static_cast<std::size_t>(end - p);
      const unsigned char *const words_end = p + (left < room ? left : room);
      while (words_end - p >= 8) {
        const std::uint64_t word = load_word(p);
        std::memcpy(q, p, 8);
        const std::uint64_t controls = control_bytes(word);
        if (controls != 0) {
          const std::size_t ordinary = first_flagged_byte(controls);
          p += ordinary;
          q += ordinary;
          break;
        }
        p += 8;
        q += 8;
      }
      if (p == end) break;
      const unsigned char c = *p++;
      if (c != line_feed && c != carriage_return && c != ctrl_z) {
        if (q != line_end) *q++ = static_cast<char>(c);
        continue;
      }
      if (c == carriage_return) {
        // Most lines end in CR LF: take the line feed at once.
        if (p == end || *p != line_feed) continue;
        ++p;
      } else if (c == ctrl_z) {
        // The input ends here, the text before it is the last line.
        in->ended = true;
        p = end;
      }
      in->position = static_cast<std::size_t>(p - in->buffer);
      *q = '\0';
      ++in->line_number;
      return in;
    }
    in->position = in->length;
  }
  *q = '\0';
  if (any_byte) ++in->line_number;
  return in;
}
