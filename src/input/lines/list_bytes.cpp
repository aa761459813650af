#include "input/lines/list_bytes.h"

#include <cerrno>
#include <cstring>

#include "common/last_error.h"
#include "fields/characters.h"

namespace {

static_assert(utf16_raw_size >= input_buffer_size, "the first block must fit the decoder");

// The first block: a UTF-8 byte-order mark is skipped (editors on Windows
// start text with one; it is no part of the first point), a UTF-16 list
// is decoded from here on, and a file that is no list is refused.
void take_first_block(InputStream *in, std::size_t got) {
  if (got >= 3 && in->buffer[0] == 0xEF && in->buffer[1] == 0xBB && in->buffer[2] == 0xBF) {
    in->position = 3;
  } else {
    in->form = text_form_of(in->buffer, got, &in->refusal);
    if (in->refusal != ListRefusal::none) {
      in->length = 0;
      in->buffer[0] = 0;
      in->ended = true;
      return;
    }
    if (in->form != TextForm::plain) {
      if (in->decoder == nullptr) {
        in->form = TextForm::plain;  // no decoder given: read as bytes
      } else {
        start_utf16(in->decoder, in->form == TextForm::utf16_big_endian, in->buffer + 2, got - 2);
        in->length = decode_utf16(in->decoder, &in->source, in->buffer, input_buffer_size);
        in->next_offset = in->length;
        std::memset(in->buffer + in->length, 0, 8);
      }
    }
  }
  // Old Mac files end their lines with a lone CR: the list's first line end
  // tells, where the first block holds lone CRs, and no fewer of them than
  // LFs: a stray CR in the first line of a list with LF line ends does not
  // make it one, and an LF added at the end of an old Mac file does not
  // unmake it. CRs before an LF are one line end with it (CR CR LF is what
  // a CR LF file converted once more looks like), and a CR that ends the
  // block may have its LF in the next: neither is a lone CR. A CR elsewhere
  // in a list with LF line ends is dropped as ever.
  const unsigned char *p = in->buffer + in->position;
  const unsigned char *const end = in->buffer + in->length;
  while (p != end && *p != line_feed && *p != carriage_return) ++p;
  if (p == end || *p == line_feed) return;
  while (p != end && *p == carriage_return) ++p;
  if (p == end || *p == line_feed) return;
  // The first line end is a lone CR (rare: the count runs for such lists
  // only).
  std::size_t lone_crs = 1, line_feeds = 0;
  while (p != end) {
    if (*p == line_feed) ++line_feeds;
    if (*p++ != carriage_return) continue;
    while (p != end && *p == carriage_return) ++p;
    if (p != end && *p != line_feed) ++lone_crs;
  }
  in->lone_cr_ends_line = lone_crs >= line_feeds;
}

// In a list with old Mac line ends, CRs before an LF are one line end with
// it (CR LF, and CR CR LF, what a CR LF file converted once more holds):
// where the line after the CR at `position` - 1 starts, within the block.
std::size_t past_line_feed_after_crs(const unsigned char *buffer, std::size_t position,
                                     std::size_t length) {
  std::size_t next = position;
  while (next != length && buffer[next] == carriage_return) ++next;
  return next != length && buffer[next] == line_feed ? next + 1 : position;
}

// Reads the next block; false when nothing more can be read.
bool refill(InputStream *in) {
  if (in->ended) return false;
  errno = 0;
  std::size_t got;
  if (in->form == TextForm::plain) {
    got = read_source(&in->source, in->buffer, input_buffer_size);
  } else {
    got = decode_utf16(in->decoder, &in->source, in->buffer, input_buffer_size);
    errno = in->decoder->error;
  }
  in->position = 0;
  in->length = got;
  in->block_offset = in->next_offset;
  in->next_offset += got;
  // The NUL after the block, and defined bytes for the words read past it.
  std::memset(in->buffer + got, 0, 8);
  if (in->blocks_read++ == 0) take_first_block(in, got);
  if (in->length == 0) {
    in->ended = true;
    if (in->form == TextForm::plain ? source_failed(in->source) : in->decoder->error != 0)
      in->error = errno_or_eio();
    return false;
  }
  if (in->cr_pending) {
    in->cr_pending = false;
    in->position = past_line_feed_after_crs(in->buffer, in->position, in->length);
  }
  return in->position != in->length || refill(in);
}

// A character that a lone CR, dropped, may join to another into one field.
bool is_field_character(char c) { return c != '\0' && !is_white_space(c) && !is_separator(c); }

// The lone CR dropped at `pending` joined two characters when the next
// character kept after it (at `pending`, now that `q` is past it) is one.
void settle_joining(InputStream *in, const char *line, const char *q, char **pending) {
  if (*pending == nullptr || q == *pending) return;
  if (is_field_character(**pending)) in->cr_joined_at = static_cast<std::int32_t>(*pending - line);
  *pending = nullptr;
}

// A lone CR dropped where `q` stands: a join is told once the next
// character kept is known. Only the first join of a line is kept.
void note_dropped_cr(InputStream *in, const char *line, char *q, char **pending) {
  settle_joining(in, line, q, pending);
  if (*pending == nullptr && in->cr_joined_at < 0 && q != line && is_field_character(q[-1]))
    *pending = q;
}

// A character after the line's line_capacity, skipped: what the cut lost.
void note_cut_character(InputStream *in, char c) {
  LineCut &cut = in->cut;
  if (!in->line_cut) {
    in->line_cut = true;
    cut = LineCut{.first = c,
                  .text_lost = false,
                  .number_lost = false,
                  .field_rest_digits = true,
                  .in_field_rest = true,
                  .recent = 0};
  }
  const bool text = is_field_character(c);
  cut.text_lost = cut.text_lost || text;
  cut.recent = (cut.recent << 8) | static_cast<unsigned char>(c);
  constexpr auto word = [](const char(&w)[5]) {
    return (std::uint32_t{static_cast<unsigned char>(w[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(w[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(w[2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(w[3])};
  };
  cut.number_lost = cut.number_lost || (c >= '0' && c <= '9') || cut.recent == word("+INF") ||
                    cut.recent == word("-INF") || cut.recent == word("+NAN") ||
                    cut.recent == word("-NAN");
  if (!cut.in_field_rest) return;
  if (!text) {
    cut.in_field_rest = false;
  } else if (c < '0' || c > '9') {
    cut.field_rest_digits = false;
  }
}

// The line's end: its terminator, and what it lost.
void end_line(InputStream *in, char *line, char *q, char **pending) {
  *q = '\0';
  settle_joining(in, line, q, pending);
  in->last_line_cut_by_nul = q != line && line[0] == '\0';
}

}  // namespace

void start_input(InputStream *in, std::FILE *file, Utf16Decoder *decoder) {
  // The stream's own buffer already reads large blocks; a second one in
  // the FILE would only copy them again.
  std::setvbuf(file, nullptr, _IONBF, 0);
  start_input(in, file_source(file), decoder);
}

void start_input(InputStream *in, const ListSource &source, Utf16Decoder *decoder) {
  in->source = source;
  in->form = TextForm::plain;
  in->refusal = ListRefusal::none;
  in->lone_cr_ends_line = false;
  in->cr_pending = false;
  in->line_cut = false;
  in->cut = LineCut{.first = '\0',
                    .text_lost = false,
                    .number_lost = false,
                    .field_rest_digits = true,
                    .in_field_rest = false,
                    .recent = 0};
  in->cr_joined_at = -1;
  in->last_line_cut_by_nul = false;
  in->ended_by_ctrl_z = false;
  in->ctrl_z_offset = 0;
  in->decoder = decoder;
  in->position = 0;
  in->length = 0;
  std::memset(in->buffer, 0, 8);
  in->ended = false;
  in->error = 0;
  in->line_number = 0;
  in->blocks_read = 0;
  in->block_offset = 0;
  in->next_offset = 0;
}

bool look_at_list_start(InputStream *in) {
  if (in->blocks_read == 0) refill(in);
  return in->refusal == ListRefusal::none;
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
  if (!seek_source(&in->source, in->next_offset)) {
    in->ended = true;
    in->error = errno_or_eio();
  }
}

void move_input_past_lines(InputStream *in, std::uint64_t offset, std::uint64_t lines) {
  move_input_to(in, offset);
  in->line_number += lines;
}

InputStream *read_list_line(InputStream *in, char *line) {
  char *q = line;  // where the next character of the line goes
  char *const line_end = line + line_capacity;
  bool any_byte = false;
  char *pending_join = nullptr;  // a lone CR dropped here, after a field's character
  in->line_cut = false;
  in->cr_joined_at = -1;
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
        if (q != line_end) {
          *q++ = static_cast<char>(c);
        } else {
          note_cut_character(in, static_cast<char>(c));
        }
        continue;
      }
      if (c == carriage_return) {
        // Most lines end in CR LF: take the line feed at once.
        if (p != end && *p == line_feed) {
          ++p;
        } else if (!in->lone_cr_ends_line) {
          note_dropped_cr(in, line, q, &pending_join);
          continue;
        } else if (p == end) {
          in->cr_pending = true;
        } else {
          const auto after_cr = static_cast<std::size_t>(p - in->buffer);
          p = in->buffer + past_line_feed_after_crs(in->buffer, after_cr, in->length);
        }
      } else if (c == ctrl_z) {
        // The input ends here, the text before it is the last line.
        in->ended = true;
        in->ended_by_ctrl_z = true;
        in->ctrl_z_offset = in->block_offset + static_cast<std::uint64_t>(p - 1 - in->buffer);
        p = end;
      }
      in->position = static_cast<std::size_t>(p - in->buffer);
      end_line(in, line, q, &pending_join);
      ++in->line_number;
      return in;
    }
    in->position = in->length;
  }
  end_line(in, line, q, &pending_join);
  if (any_byte) ++in->line_number;
  return in;
}
