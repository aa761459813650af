// What kind of file a point list is, told from its first bytes, and the
// decoding of UTF-16 lists into the UTF-8 text every reader takes.
//
// Spreadsheets and some CAD tools write "Unicode text" as UTF-16 with a
// byte-order mark (FF FE little-endian, FE FF big-endian): decoded here,
// it reads like any other list. Without a mark the byte order is a guess,
// and files that are plainly no text (a workbook, a PDF) would read as an
// empty list: those are refused, with what the file looks like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "input/lines/list_source.h"

enum class TextForm { plain, utf16_little_endian, utf16_big_endian };

enum class ListRefusal {
  none,
  utf16_without_mark,
  zip_document,  // .xlsx, .ods, .docx: a zip container
  ole_document,  // .xls, .doc: an OLE compound file
  pdf_document,
  gzip_file,
  image_file,  // PNG, JPEG, GIF
  utf32_text,
  gerber_file,  // a photoplot file: FROM and TO swapped?
};

// How a refused list looks, for a message: "an Excel (.xlsx) or
// OpenDocument (.ods) workbook", and what to do: "save it as CSV".
const char *refusal_kind(ListRefusal refusal);
const char *refusal_advice(ListRefusal refusal);

// The form of a list from its first `length` bytes (all of them when the
// list is shorter): a UTF-16 mark, a refused kind, or plain bytes.
TextForm text_form_of(const unsigned char *start, std::size_t length, ListRefusal *refusal);

// As large as a block of input: the whole first block, read before the
// mark was seen, is handed to the decoder.
constexpr std::size_t utf16_raw_size = 1 << 17;

// UTF-16 read from the file, waiting to be decoded.
struct Utf16Decoder {
  bool big_endian;
  bool at_end;           // the file has no more bytes
  int error;             // errno of a failed read
  std::size_t position;  // next undecoded byte in raw
  std::size_t length;
  unsigned char raw[utf16_raw_size];
};

// Starts decoding with the bytes already read (after the mark); at most
// utf16_raw_size of them.
void start_utf16(Utf16Decoder *decoder, bool big_endian, const unsigned char *bytes,
                 std::size_t length);

// Decodes into `out` (`room` bytes, at least 4) as much as fits, reading
// more of `source` when the raw bytes run out; returns the bytes written,
// 0 at the end of the list or after a read error. Unpaired surrogates and
// a last odd byte become U+FFFD, as decoders do.
std::size_t decode_utf16(Utf16Decoder *decoder, ListSource *source, unsigned char *out,
                         std::size_t room);
