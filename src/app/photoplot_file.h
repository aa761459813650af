// The photoplot file is made whole or not at all. A regular file (or a name
// that does not exist yet) is written as a new temporary file in the same
// folder, which replaces it only once the last line is written, flushed
// and the file closed: a failed run, a full disk or an interrupted one
// leaves an existing file with its bytes, and two runs writing the same
// name leave one whole result. A symbolic link stays a link; the file it
// names is replaced. A name of one of the process's own descriptors
// (/dev/stdout, /dev/fd/3, directly or through links) is written through
// that descriptor, at its position and in its mode, whatever it is open
// on. "-" is standard output, written so too. Anything else (a terminal,
// a pipe, a FIFO, a device) is written in place, as it comes.
#pragma once

#include <cstddef>
#include <cstdio>

#include "app/path_room.h"

// Why the file could not be opened, beyond errno.
enum class PhotoplotRefusal {
  none,
  read_only,  // it has no write permission at all: refused, also to root
  folder,     // the temporary file cannot be made in its folder
  // it holds something that does not begin as a Gerber file, and --force
  // was not given
  not_a_photoplot,
};

struct PhotoplotFile {
  std::FILE *stream;  // where the lines go
  PhotoplotRefusal refusal;
  bool via_temporary;   // false: written in place
  bool target_existed;  // a file of that name was there before
  bool picture;         // the photoplot file's picture (--preview), not the file
  // The first bytes of a file refused as not_a_photoplot, for the message.
  char found_start[32];
  // The file that gets replaced (symbolic links followed) and the
  // temporary file that replaces it; UTF-8.
  char target[photoplot_path_room];
  char temporary[photoplot_path_room];
#ifdef _WIN32
  wchar_t wide_target[photoplot_path_room];
  wchar_t wide_temporary[photoplot_path_room];
#endif
};

// Opens the photoplot file named `path` (UTF-8) for writing. False, with
// errno set, when it cannot be; then nothing was created or changed. A
// file of that name that holds something and does not begin as a Gerber
// file is replaced only with `force`: a swap of FROM and TO, or a slip of
// the keyboard, would otherwise destroy a list or a document.
bool open_photoplot(const char *path, PhotoplotFile *file, bool force);

// Why open_photoplot failed with errno `reason`, as a message says it:
// the system's reason, or what it means here (the folder named, shown
// with its control characters escaped). The text lives until the next
// call.
const char *photoplot_open_failure(const PhotoplotFile &file, int reason);

// Opens the photoplot file's picture named `path` the same way: an
// existing file is replaced without `force` only when it is empty or
// begins as XML ("<"), as an earlier picture does.
bool open_picture_file(const char *path, PhotoplotFile *file, bool force);

// Closes the file. A temporary is first flushed to the disk, then put in
// the target's place. False, with errno set, when any step fails: the
// temporary is then removed and an existing file keeps its bytes.
bool finish_photoplot(PhotoplotFile *file);

// finish_photoplot in its two steps, so that two files are both complete
// before either is put in place: complete_photoplot closes the file (a
// temporary flushed to the disk), place_photoplot puts a temporary in the
// target's place. False, with errno set, when the step fails: the
// temporary is then removed. A completed file that is not to be placed
// is given to discard_photoplot.
bool complete_photoplot(PhotoplotFile *file);
bool place_photoplot(PhotoplotFile *file);

// Closes the file after a failed conversion: a temporary is removed, so
// nothing of the run remains. (Written in place, what was written stays.)
void discard_photoplot(PhotoplotFile *file);
