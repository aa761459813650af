// The program's messages on standard error: one line each, starting with
// "xy2gerber: ", whatever the names they quote hold.
#pragma once

#include <cstddef>
#include <cstdio>

// Room for any name of the program (a field of at most 1023 bytes, or a
// resolved path) with every byte escaped as \xNN.
constexpr std::size_t shown_name_size = 4 * 4096 + 1;

// Room for one message: the longest names it quotes, and its words.
constexpr std::size_t message_size = 3 * shown_name_size;

struct ShownName {
  char text[shown_name_size];
};

// `name` as a message may show it: control characters (C0, DEL and the
// UTF-8 encoded C1 range) and bytes that are not UTF-8 are escaped as \n,
// \r, \t or \xNN, so that a name can neither break the line nor send a
// terminal its controls. Everything else, backslashes included, stays as
// it is. Returns `shown->text`; a name too long for it is cut, with "...".
const char *show_name(const char *name, ShownName *shown);

// Writes "xy2gerber: ", the formatted message and a line feed to `errors`
// and flushes it. A Windows console is written in UTF-16, so that it shows
// every character whatever its code page; anything else gets UTF-8 bytes.
void report(std::FILE *errors, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
