// Opening the point list by its UTF-8 name, and telling whether two names
// denote the same file.
#pragma once

#include <cstdint>
#include <cstdio>

// Returns null and leaves errno set when the file cannot be opened. "-"
// is standard input, through a copy of its descriptor (in binary mode).
std::FILE *open_for_reading(const char *path);

// "-": standard input as FROM, standard output as TO.
inline bool names_standard_stream(const char *path) { return path[0] == '-' && path[1] == '\0'; }

// A stream on a copy of standard output, in binary mode, written in place:
// closing it leaves standard output open. Null, with errno set, when it
// is closed.
std::FILE *open_standard_output();

// True when `path` names an existing file that is the very file `opened`
// refers to, by whatever name: a link, another spelling of the folder, or on
// Windows another letter case.
// The size of `file` when it is a regular file; -1 for anything else (a
// pipe, a terminal, a device), whose length is not known ahead.
std::int64_t regular_file_size(std::FILE *file);

// True when `file` is a terminal (a console on Windows): what it gives is
// typed, and reading on waits for the user.
bool is_terminal(std::FILE *file);

// Terminals and other character devices (/dev/stdin and /dev/stdout on
// one terminal) may be both read and written; any other file may not.
bool is_same_file(std::FILE *opened, const char *path);

// True when `path` names an existing regular file (looked at without
// opening it, which would wait on a FIFO).
bool is_regular_file(const char *path);

// True when both names denote one FIFO. Checked before anything is opened:
// opening a FIFO waits for its other end, which would then never come.
bool is_same_fifo(const char *first, const char *second);

#ifdef _WIN32
constexpr int wide_path_capacity = 4096;

// `path` in UTF-16 for Windows' own calls; a path too long for the short
// form is made full and given its long-form prefix. False when it cannot
// be converted.
bool to_wide_path(const char *path, wchar_t *wide);
#endif
