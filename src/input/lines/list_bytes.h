// The bytes of a point list: how they make lines.
//
// The list is read as bytes, a block at a time:
//  - a line runs up to the next line feed (LF);
//  - every carriage return (CR) is dropped wherever it stands, so lines may
//    end in LF or CR LF;
//  - a Ctrl-Z (0x1A) ends the input; the text before it is the last line;
//  - a NUL byte ends the text of its line;
//  - a line keeps at most its first 1024 characters; the rest of a longer
//    line is skipped, and the stream says that it was (line_cut);
//  - an empty line reads as an empty text, as the end of the input does
//    (the line number tells them apart): what either means is the list
//    reader's to say.
//
// What the first block shows decides how the rest is taken:
//  - UTF-16 with a byte-order mark, in either byte order, is decoded to
//    UTF-8 as it is read (list_text.h), and the rules above apply to the
//    text;
//  - a list whose first line end is a CR not followed by LF (old Mac
//    files) has every lone CR end a line; CRs before an LF are one line
//    end with it;
//    in any other list a lone CR is dropped like every CR, and the stream
//    says where one joined the characters on either side of it into one
//    field (cr_joined_at);
//  - files that are plainly not text are refused (ListRefusal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/word_kernels.h"
#include "input/lines/list_source.h"
#include "input/lines/list_text.h"

constexpr std::size_t line_capacity = 1024;                  // characters of one line
constexpr std::size_t line_buffer_size = line_capacity + 1;  // with the terminator
constexpr std::size_t input_buffer_size = 1 << 17;

constexpr unsigned char line_feed = 0x0A;
constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char ctrl_z = 0x1A;

// What a line longer than line_capacity characters lost: the first
// character skipped; whether any skipped character is neither white space
// nor a separator (text); whether a digit or a whole signed INF or NAN is
// among them, without which they hold no number; and whether those up to
// the first white space or separator (the rest of the field the cut
// splits) are digits only.
struct LineCut {
  char first;
  bool text_lost;
  bool number_lost;
  bool field_rest_digits;
  bool in_field_rest;    // still skipping the rest of that field
  std::uint32_t recent;  // the last four characters skipped, the latest lowest
};

struct InputStream {
  ListSource source;
  std::size_t position;        // next unread byte in buffer
  std::size_t length;          // bytes held in buffer
  bool ended;                  // end of file, Ctrl-Z or a read error: nothing more is read
  int error;                   // errno of a failed read; 0 while all is well
  std::uint64_t line_number;   // lines handed out so far
  std::uint64_t blocks_read;   // tells one block from the next
  std::uint64_t block_offset;  // where in the file the block starts
  std::uint64_t next_offset;   // where in the file the next block starts
  // Set by the first block.
  TextForm form;           // plain bytes, or UTF-16 decoded into the block
  ListRefusal refusal;     // none unless the file is plainly not a list
  bool lone_cr_ends_line;  // old Mac line ends
  bool cr_pending;         // a lone CR ended the last line: CRs and an LF next are its pair
  // What the last line read lost: whether characters after its 1024th
  // were skipped, and what they were (LineCut); where in it (the index of
  // the character after it) a lone CR dropped first stood between two
  // characters that are neither white space nor separators, -1 for none.
  bool line_cut;
  LineCut cut;
  std::int32_t cr_joined_at;
  // Why the last empty line read was empty, and where the input stopped.
  bool last_line_cut_by_nul;  // its first byte was NUL
  bool ended_by_ctrl_z;
  std::uint64_t ctrl_z_offset;  // where the Ctrl-Z stands (plain form)
  Utf16Decoder *decoder;        // the caller's, for UTF-16 lists; null: refused
  // The block read, then a NUL that stops the scan of a line at the
  // block's end, and room for reading a whole word at any place before it.
  unsigned char buffer[input_buffer_size + 8];
};

// Starts reading `source`. With a decoder, a UTF-16 list is decoded
// through it; without one, it is refused.
void start_input(InputStream *in, const ListSource &source, Utf16Decoder *decoder = nullptr);

// The same for `file`, which stays owned by the caller.
void start_input(InputStream *in, std::FILE *file, Utf16Decoder *decoder = nullptr);

// Reads the first block, if not yet read, and so sets `form`, `refusal`
// and `lone_cr_ends_line`. False when the list is refused.
bool look_at_list_start(InputStream *in);

// True when the input is read from the file as it stands, byte for byte
// and line by line at LF: the readers that take lines where they stand in
// the block, and at places in the file, serve only such lists.
inline bool reads_bytes_as_stored(const InputStream *in) {
  return in->form == TextForm::plain && !in->lone_cr_ends_line;
}

// Reads the next line into `line` (line_buffer_size bytes) as a terminated
// string without its line feed; stores an empty string at the end of the
// input. Returns `in`.
InputStream *read_list_line(InputStream *in, char *line);

// Where in the file the next unread byte is.
inline std::uint64_t input_offset(const InputStream *in) { return in->block_offset + in->position; }

// Goes on reading from `offset` in the file, a line start: within the
// current block without reading it again, elsewhere from a new block. A
// file that cannot be positioned ends the input with a read error.
void move_input_to(InputStream *in, std::uint64_t offset);

// move_input_to for a stream whose `lines` lines from its position to
// `offset` were read elsewhere: counts them in its line number.
void move_input_past_lines(InputStream *in, std::uint64_t offset, std::uint64_t lines);

// The bytes of a line a reader that takes it in place may find its field
// ends within: from there, skip_to_next_line reads two words whatever they
// hold, which keeps the line within line_capacity characters.
constexpr std::size_t in_place_reach = line_capacity - 16;

// Whether the word at `word` ends the line: then `*next` is the byte after
// its line feed, or null for a NUL or Ctrl-Z that comes first. The other
// control bytes of a word (tabs, carriage returns) are passed without
// reading it again.
[[gnu::always_inline]] inline bool ends_line_in_word(const unsigned char *word,
                                                     const unsigned char **next) {
  for (std::uint64_t controls = control_bytes(load_little_endian(word)); controls != 0;
       controls &= controls - 1) {
    const unsigned char *const control = word + std::countr_zero(controls) / 8;
    if (*control == line_feed) {
      *next = control + 1;
      return true;
    }
    if (*control == carriage_return && control[1] == line_feed) {
      *next = control + 2;
      return true;
    }
    if (*control == 0 || *control == ctrl_z) {
      *next = nullptr;
      return true;
    }
  }
  return false;
}

// For readers that take lines where they stand in the block: the byte after
// the line feed that ends the line holding p, two words at a time; null
// when a NUL (in the text, or the one after the block) or a Ctrl-Z comes
// first, which only read_list_line handles, or when the line may hold more
// than line_capacity characters. p lies no more than in_place_reach bytes
// after `line_start`; two words after the first two are read only while
// that holds of them too (a line that may be longer is refused, though it
// need not be, as CRs are no characters of a line). The usual lines end
// within the two words of the first step, and never reach the check.
inline const unsigned char *skip_to_next_line(const unsigned char *p,
                                              const unsigned char *line_start) {
  for (;;) {
    const unsigned char *next;
    if (ends_line_in_word(p, &next) || ends_line_in_word(p + 8, &next)) return next;
    p += 16;
    if (static_cast<std::size_t>(p - line_start) > in_place_reach) return nullptr;
  }
}
