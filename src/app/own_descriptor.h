// Names of the process's own open descriptors: /dev/stdout, /dev/stderr,
// /dev/stdin, /dev/fd/N, /proc/self/fd/N and /proc/<pid>/fd/N, given
// directly or reached through symbolic links. Such a name stands for the
// descriptor, not for the file it happens to be open on: the photoplot
// file is written through it, in place (`>> log` stays an append, and
// `{ echo a; xy2gerber ...; echo b; } > f` keeps a and b). POSIX only.
#pragma once

#ifndef _WIN32

#include <cstdio>

// True when `path` names one of the process's descriptors; `*descriptor`
// is then its number (open or not).
bool names_own_descriptor(const char *path, int *descriptor);

// A stream writing through a copy of `descriptor`, at its position and in
// its mode; nothing is cut. Null, with errno set, when the descriptor is
// not open for writing (EBADF) or cannot be copied.
std::FILE *open_through_descriptor(int descriptor);

#endif
