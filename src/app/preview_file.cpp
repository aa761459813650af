/*
 * Writes the picture beside the photoplot file. open_preview takes a BoardPicture from the heap
 * and opens its file. preview_tee returns a sink that writes each block to the photoplot stream
 * first and then hands it to the picture. complete_preview then place_preview, or discard_preview,
 * ends the picture. Each file keeps its own first errno, so photoplot_write_error can tell whose
 * write failed.
 */
#include "app/preview_file.h"

#include <cerrno>
#include <new>

#include "common/last_error.h"

namespace {

bool take_picture_bytes(void *context, const char *bytes, std::size_t count) {
  auto *const preview = static_cast<PreviewFile *>(context);
  // After the first failure every later block is refused unwritten, so picture_error keeps the
  // first reason.
  if (preview->picture_error != 0) return false;
  // Cleared so that a stale errno from an earlier call is not taken as this write's reason.
  errno = 0;
  if (std::fwrite(bytes, 1, count, preview->file.stream) == count) return true;
  preview->picture_error = errno_or_eio();
  return false;
}

bool take_both(void *context, const char *bytes, std::size_t count) {
  auto *const preview = static_cast<PreviewFile *>(context);
  errno = 0;
  // The photoplot file is written first, and a failed write stops before the picture sees the
  // block.
  if (std::fwrite(bytes, 1, count, preview->photoplot) != count) {
    preview->photoplot_error = errno_or_eio();
    return false;
  }
  return take_photoplot_bytes(preview->picture, bytes, count);
}

void release_picture(PreviewFile *preview) {
  delete preview->picture;
  // Nulled because both complete_preview and discard_preview release, and deleting a null pointer
  // does nothing.
  preview->picture = nullptr;
}

}  // namespace

bool open_preview(PreviewFile *preview, const char *path, bool force) {
  preview->photoplot = nullptr;
  preview->photoplot_error = preview->picture_error = 0;
  preview->picture = new (std::nothrow) BoardPicture;
  if (preview->picture == nullptr) {
    preview->file.via_temporary = false;
    preview->file.stream = nullptr;
    preview->file.refusal = PhotoplotRefusal::none;
    errno = ENOMEM;
    return false;
  }
  if (!open_picture_file(path, &preview->file, force)) {
    // Saved because release_picture's delete may change errno before the caller reads it.
    const int reason = errno;
    release_picture(preview);
    errno = reason;
    return false;
  }
  // The picture is written in blocks of its own.
  std::setvbuf(preview->file.stream, nullptr, _IONBF, 0);
  start_board_picture(preview->picture, ByteSink{take_picture_bytes, preview});
  return true;
}

ByteSink preview_tee(PreviewFile *preview, std::FILE *photoplot) {
  preview->photoplot = photoplot;
  std::setvbuf(photoplot, nullptr, _IONBF, 0);
  return ByteSink{take_both, preview};
}

// Example: output_error EIO, photoplot_error 0 and picture_error ENOSPC gives 0, because the
// photoplot file took every byte.
int photoplot_write_error(const PreviewFile &preview, int output_error) {
  if (output_error == 0) return 0;
  if (preview.photoplot_error != 0) return preview.photoplot_error;
  // The picture refused the bytes; a stop or any other failure is the
  // photoplot file's.
  return preview.picture_error != 0 ? 0 : output_error;
}

bool complete_preview(PreviewFile *preview) {
  const bool whole = finish_board_picture(preview->picture);
  release_picture(preview);
  if (!whole) {
    // A picture that did not end whole though no write failed is still reported, as EIO.
    if (preview->picture_error == 0) preview->picture_error = EIO;
    discard_photoplot(&preview->file);
    return false;
  }
  errno = 0;
  if (complete_photoplot(&preview->file)) return true;
  preview->picture_error = errno_or_eio();
  return false;
}

bool place_preview(PreviewFile *preview) {
  errno = 0;
  if (place_photoplot(&preview->file)) return true;
  preview->picture_error = errno_or_eio();
  return false;
}

void discard_preview(PreviewFile *preview) {
  release_picture(preview);
  discard_photoplot(&preview->file);
}
