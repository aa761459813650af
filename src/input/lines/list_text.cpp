/*
 * Sorts a point list by its first bytes into plain bytes, UTF-16 with a mark, or a refused kind,
 * and gives each refusal a name and advice for a message. For UTF-16 lists, start_utf16 loads the
 * bytes already read, and then repeated decode_utf16 calls turn them into UTF-8. When its raw
 * buffer runs low, the decoder pulls more from the ListSource. The decoder keeps its place, end
 * flag and read error between calls, so one Utf16Decoder must serve a list from start to end.
 */
#include "input/lines/list_text.h"

#include <cerrno>
#include <cstring>

#include "common/gerber_start.h"
#include "common/last_error.h"

namespace {

bool starts_with(const unsigned char *start, std::size_t length, const char *magic,
                 std::size_t magic_length) {
  return length >= magic_length && std::memcmp(start, magic, magic_length) == 0;
}

// UTF-16 text without a mark: ASCII characters with a NUL beside each, on
// one side. Points, signs and digits are ASCII, so a list in UTF-16 shows
// this from its first line; a list of bytes has no NUL in every other
// byte of its first characters.
bool looks_like_unmarked_utf16(const unsigned char *start, std::size_t length) {
  // At most the first 64 two-byte pairs are examined. Fewer than 2 pairs is too little to judge
  // and counts as not UTF-16.
  std::size_t pairs = length / 2 < 64 ? length / 2 : 64;
  if (pairs < 2) return false;
  // One count is for pairs with the NUL first, the other for the NUL second, and the partner byte
  // must be ASCII other than NUL. With 64 pairs, one count must reach 58, since 580 >= 576.
  std::size_t nul_first = 0, nul_second = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const unsigned char a = start[2 * i], b = start[2 * i + 1];
    if (a == 0 && b != 0 && b < 0x80) ++nul_first;
    if (b == 0 && a != 0 && a < 0x80) ++nul_second;
  }
  // Nine pairs in ten one way: a stray NUL or two in a byte list is no
  // reason to refuse it.
  return nul_first * 10 >= pairs * 9 || nul_second * 10 >= pairs * 9;
}

// Encodes one code point as 1 to 4 UTF-8 bytes and returns how many. For example, 0xFFFD takes the
// three-byte branch and gives EF BF BD.
std::size_t put_utf8(std::uint32_t code, unsigned char *out) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return 4;
}

constexpr std::uint32_t replacement_character = 0xFFFD;

// Keeps the undecoded bytes at the start of raw and reads more after them.
void read_more(Utf16Decoder *decoder, ListSource *source) {
  const std::size_t left = decoder->length - decoder->position;
  // read_more is only called with fewer than 4 bytes left. Moving them to the front keeps a unit
  // or surrogate pair split across reads whole.
  std::memmove(decoder->raw, decoder->raw + decoder->position, left);
  decoder->position = 0;
  decoder->length = left;
  // errno is cleared first, so a code seen after a failed read comes from this read rather than
  // from an earlier call.
  errno = 0;
  const std::size_t got = read_source(source, decoder->raw + left, utf16_raw_size - left);
  decoder->length += got;
  // A read of zero bytes sets at_end, which stops any further reads. An error is recorded only
  // when the source reports a failed file read; memory sources never do.
  if (got == 0) {
    decoder->at_end = true;
    if (source_failed(*source)) decoder->error = errno_or_eio();
  }
}

}  // namespace

// For none, and for any value the switch does not list, the kind is "text".
const char *refusal_kind(ListRefusal refusal) {
  switch (refusal) {
    case ListRefusal::utf16_without_mark:
      return "UTF-16 text without a byte-order mark";
    case ListRefusal::zip_document:
      return "a zip container, such as an Excel (.xlsx) or OpenDocument (.ods) workbook";
    case ListRefusal::ole_document:
      return "an old Office document, such as an Excel (.xls) workbook";
    case ListRefusal::pdf_document:
      return "a PDF document";
    case ListRefusal::gzip_file:
      return "a gzip-compressed file";
    case ListRefusal::image_file:
      return "an image";
    case ListRefusal::utf32_text:
      return "UTF-32 text";
    case ListRefusal::gerber_file:
      return "a Gerber file";
    case ListRefusal::none:
      break;
  }
  return "text";
}

// For none, and for any unlisted value, the advice is empty.
const char *refusal_advice(ListRefusal refusal) {
  switch (refusal) {
    case ListRefusal::utf16_without_mark:
    case ListRefusal::utf32_text:
      return "save it as UTF-8 (or as UTF-16 with a byte-order mark)";
    case ListRefusal::zip_document:
    case ListRefusal::ole_document:
      return "save the sheet as CSV or as text";
    case ListRefusal::gzip_file:
      return "unpack it first";
    case ListRefusal::pdf_document:
    case ListRefusal::image_file:
      return "export the points as CSV or as text from the tool that made it";
    case ListRefusal::gerber_file:
      return "are FROM and TO swapped? The point list comes first: \"FROM TO AP\"";
    case ListRefusal::none:
      break;
  }
  return "";
}

TextForm text_form_of(const unsigned char *start, std::size_t length, ListRefusal *refusal) {
  *refusal = ListRefusal::none;
  // UTF-32's marks begin with UTF-16's little-endian one: tested first.
  if (starts_with(start, length, "\xFF\xFE\x00\x00", 4) ||
      starts_with(start, length, "\x00\x00\xFE\xFF", 4)) {
    *refusal = ListRefusal::utf32_text;
    return TextForm::plain;
  }
  // A UTF-16 mark returns its form with no refusal. Only after it are the other kinds tested in
  // order, and the first match wins.
  if (starts_with(start, length, "\xFF\xFE", 2)) return TextForm::utf16_little_endian;
  if (starts_with(start, length, "\xFE\xFF", 2)) return TextForm::utf16_big_endian;
  if (starts_with(start, length, "PK\x03\x04", 4)) {
    *refusal = ListRefusal::zip_document;
  } else if (starts_with(start, length, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    *refusal = ListRefusal::ole_document;
  } else if (starts_with(start, length, "%PDF-", 5)) {
    *refusal = ListRefusal::pdf_document;
  } else if (starts_with(start, length, "\x1F\x8B", 2)) {
    *refusal = ListRefusal::gzip_file;
  } else if (starts_with(start, length, "\x89PNG\r\n\x1A\n", 8) ||
             starts_with(start, length, "\xFF\xD8\xFF", 3) ||
             starts_with(start, length, "GIF8", 4)) {
    *refusal = ListRefusal::image_file;
  } else if (starts_like_gerber(start, length)) {
    *refusal = ListRefusal::gerber_file;
  } else if (looks_like_unmarked_utf16(start, length)) {
    *refusal = ListRefusal::utf16_without_mark;
  }
  // Every refused kind, like an ordinary byte list, returns plain. The caller tells them apart by
  // *refusal alone.
  return TextForm::plain;
}

void start_utf16(Utf16Decoder *decoder, bool big_endian, const unsigned char *bytes,
                 std::size_t length) {
  decoder->big_endian = big_endian;
  decoder->at_end = false;
  decoder->error = 0;
  decoder->position = 0;
  // At most utf16_raw_size bytes are copied, since raw holds no more.
  decoder->length = length < utf16_raw_size ? length : utf16_raw_size;
  std::memcpy(decoder->raw, bytes, decoder->length);
}

std::size_t decode_utf16(Utf16Decoder *decoder, ListSource *source, unsigned char *out,
                         std::size_t room) {
  std::size_t written = 0;
  // The loop stops once fewer than 4 bytes of room remain, because one code point may need 4 UTF-8
  // bytes. That way every character is written whole.
  while (room - written >= 4) {
    // A surrogate pair needs four bytes at hand.
    if (decoder->length - decoder->position < 4 && !decoder->at_end) read_more(decoder, source);
    const std::size_t left = decoder->length - decoder->position;
    if (left < 2) {
      // A single odd byte left at the end becomes one U+FFFD and is consumed, so a later call
      // returns 0.
      if (left == 1 && decoder->at_end) {
        ++decoder->position;
        written += put_utf8(replacement_character, out + written);
      }
      break;
    }
    const unsigned char *const p = decoder->raw + decoder->position;
    const auto unit_at = [decoder](const unsigned char *q) -> std::uint32_t {
      return decoder->big_endian ? (std::uint32_t{q[0]} << 8) | q[1]
                                 : (std::uint32_t{q[1]} << 8) | q[0];
    };
    std::uint32_t code = unit_at(p);
    decoder->position += 2;
    // A high surrogate followed by a low one combines into one code point. For example, D83D then
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00 && left >= 4) {
      const std::uint32_t low = unit_at(p + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        decoder->position += 2;
      } else {
        // Only the high unit has been consumed, so the unit after it is decoded on its own in the
        // next pass.
        code = replacement_character;
      }
    } else if (code >= 0xD800 && code < 0xE000) {
      // A lone low surrogate becomes U+FFFD. So does a high one with fewer than 4 bytes at hand.
      code = replacement_character;
    }
    written += put_utf8(code, out + written);
  }
  return written;
}
