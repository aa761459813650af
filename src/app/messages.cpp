#include "app/messages.h"

#include <cstdarg>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr char cut_mark[] = "...";

// The length of the UTF-8 sequence at `p`, or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, a code
// point beyond U+10FFFF, or a sequence cut short).
std::size_t utf8_sequence_length(const unsigned char *p) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return length;
}

// The escape of one byte, at most four characters and a terminator.
void escape_byte(unsigned char byte, char *out) {
  static constexpr char hex[] = "0123456789abcdef";
  if (byte == '\n' || byte == '\r' || byte == '\t') {
    out[0] = '\\';
    out[1] = byte == '\n' ? 'n' : byte == '\r' ? 'r' : 't';
    out[2] = '\0';
    return;
  }
  out[0] = '\\';
  out[1] = 'x';
  out[2] = hex[byte >> 4];
  out[3] = hex[byte & 0xF];
  out[4] = '\0';
}

void write_message(std::FILE *errors, const char *text) {
#ifdef _WIN32
  // A console shows UTF-8 bytes through its code page, which is rarely
  // UTF-8: write it the console's own way, in UTF-16. Redirected, the
  // bytes stay UTF-8.
  if (errors == stderr) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
      static wchar_t wide[message_size];
      const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, message_size);
      DWORD written = 0;
      if (length > 1 &&
          WriteConsoleW(handle, wide, static_cast<DWORD>(length - 1), &written, nullptr) != 0)
        return;
    }
  }
#endif
  std::fputs(text, errors);
  std::fflush(errors);
}

}  // namespace

const char *show_name(const char *name, ShownName *shown) {
  const auto *p = reinterpret_cast<const unsigned char *>(name);
  char *q = shown->text;
  char *const limit = shown->text + shown_name_size - sizeof cut_mark;
  while (*p != 0) {
    char piece[8];
    std::size_t length = utf8_sequence_length(p);
    const bool c1_control = length == 2 && p[0] == 0xC2 && p[1] < 0xA0;
    if (length == 0 || c1_control || *p < 0x20 || *p == 0x7F) {
      escape_byte(*p, piece);
      length = 1;
    } else {
      std::memcpy(piece, p, length);
      piece[length] = '\0';
    }
    const std::size_t piece_length = std::strlen(piece);
    if (piece_length > static_cast<std::size_t>(limit - q)) {
      std::memcpy(q, cut_mark, sizeof cut_mark - 1);
      q += sizeof cut_mark - 1;
      break;
    }
    std::memcpy(q, piece, piece_length);
    q += piece_length;
    p += length;
  }
  *q = '\0';
  return shown->text;
}

void report(std::FILE *errors, const char *format, ...) {
  static char text[message_size];
  static constexpr char prefix[] = "xy2gerber: ";
  std::memcpy(text, prefix, sizeof prefix - 1);
  const std::size_t room = sizeof text - (sizeof prefix - 1) - 1;  // and the line feed
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text + sizeof prefix - 1, room, format, arguments);
  va_end(arguments);
  std::size_t end = sizeof prefix - 1;
  if (length > 0)
    end += static_cast<std::size_t>(length) < room ? static_cast<std::size_t>(length) : room - 1;
  text[end] = '\n';
  text[end + 1] = '\0';
  write_message(errors, text);
}
