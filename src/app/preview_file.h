// The photoplot file's picture (--preview FILE.svg), written beside it with
// the same care: a temporary file that takes the target's place only when
// the conversion succeeded. The photoplot bytes pass through one sink,
// which writes them to the photoplot file and hands them on to the
// picture, in order, whatever road and however many workers made them.
#pragma once

#include <cstdio>

#include "app/photoplot_file.h"
#include "output/board_picture.h"
#include "output/output_stream.h"

struct PreviewFile {
  PhotoplotFile file;
  BoardPicture *picture;  // from the heap while the picture is written
  std::FILE *photoplot;   // where the photoplot bytes go first
  int photoplot_error;    // errno of the first failed write of each file
  int picture_error;
};

// Opens the picture named `path` (replacing an existing one only when it
// looks like XML, or with `force`) and takes its state from the heap.
// False, with errno set, when it cannot be; then nothing was made.
bool open_preview(PreviewFile *preview, const char *path, bool force);

// The sink for the photoplot bytes: `photoplot` (unbuffered, as an
// OutputStream's file is) first, then the picture.
ByteSink preview_tee(PreviewFile *preview, std::FILE *photoplot);

// The reason a write through the tee failed, for the photoplot file: its
// own errno, or 0 when the photoplot file took every byte (the picture
// failed, or nothing did).
int photoplot_write_error(const PreviewFile &preview, int output_error);

// Ends the picture and closes its file, not yet in place. False, with the
// reason in picture_error, when the picture could not be written whole.
bool complete_preview(PreviewFile *preview);

// Puts the completed picture in place. False with the reason in
// picture_error.
bool place_preview(PreviewFile *preview);

// After a failed conversion: no picture of the run remains.
void discard_preview(PreviewFile *preview);
