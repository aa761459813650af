// The page's entry into the program, built as WebAssembly: the page hands
// over the list's bytes and the option words a user chose, and takes back
// the exit status, the messages, the photoplot bytes and (when the build
// has the board picture) the picture as SVG text.
//
// The words go through the program's own parser, so names, defaults and
// messages are the command line's; the conversion runs from bytes to bytes
// in memory (convert_list_bytes) and opens no file. One thread: the
// browser gives a page opened from disk no shared memory for workers.
//
// The photoplot file is handed to the page block by block as it is made,
// so the module's memory holds the list but never the whole file. The
// rest of what one conversion leaves lives in `page_results` until the
// next conversion or page_release(); the page reads it through the
// functions below, which hand out addresses in the module's memory.
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/convert.h"
#include "app/exit_status.h"
#include "app/messages.h"
#include "app/options.h"

// Built with XY2GERBER_PICTURE, the photoplot bytes are also drawn as an
// SVG picture of the board as they are made; without it the page shows no
// picture.
#ifdef XY2GERBER_PICTURE
#include "output/board_picture.h"
#endif

namespace {

// Bytes gathered in memory, grown as they come. A failed growth keeps
// what was gathered and marks the bytes as short.
struct GatheredBytes {
  char *bytes;
  std::size_t size;
  std::size_t capacity;
  bool short_of_memory;
  bool over_limit;  // more than picture_limit bytes came
};

// The most of a picture the page shows inline: some 500,000 flashes. A
// larger one would take the browser long to draw and much of its memory;
// the program's --preview writes it to a file instead.
constexpr std::size_t picture_limit = std::size_t{24} << 20;

// (Used for the picture; a build without it leaves it unused.)
[[maybe_unused]] bool gather_bytes(void *context, const char *bytes, std::size_t count) {
  GatheredBytes *const gathered = static_cast<GatheredBytes *>(context);
  if (gathered->short_of_memory || gathered->over_limit) return false;
  if (count > picture_limit - gathered->size) {
    gathered->over_limit = true;
    return false;
  }
  if (count > gathered->capacity - gathered->size) {
    std::size_t capacity = gathered->capacity < 65536 ? 65536 : gathered->capacity;
    while (capacity - gathered->size < count) capacity *= 2;
    char *const grown = static_cast<char *>(std::realloc(gathered->bytes, capacity));
    if (grown == nullptr) {
      gathered->short_of_memory = true;
      return false;
    }
    gathered->bytes = grown;
    gathered->capacity = capacity;
  }
  std::memcpy(gathered->bytes + gathered->size, bytes, count);
  gathered->size += count;
  return true;
}

void release_bytes(GatheredBytes *gathered) {
  std::free(gathered->bytes);
  *gathered = GatheredBytes{nullptr, 0, 0, false, false};
}

// The option words, each ended by a NUL, as the page writes them.
constexpr int most_words = 64;

struct PageResults {
  int status;
  // The photoplot bytes handed to the page, and whether the page ran out
  // of memory for them.
  std::size_t photoplot_size;
  bool photoplot_short_of_memory;
  GatheredBytes picture;  // the SVG text; empty without the board picture
  char *messages;         // as the program writes them on standard error
  std::size_t messages_size;
};

PageResults page_results = {};
// Kept from one conversion to the next, as convert.h allows.
ConversionWorkspace *page_workspace = nullptr;

// Copies a block of the photoplot file into the page's list of blocks
// (Module.pageBlocks), out of the module's memory, which then holds no more
// than the list and one block of the file; 0 when the browser has no
// memory left for it.
EM_JS(int, hand_block_to_page, (const char *bytes, std::size_t count), {
  try {
    Module["pageBlocks"].push(HEAPU8.slice(bytes, bytes + count));
    return 1;
  } catch (error) {
    return 0;
  }
});

bool take_photoplot_block(void *, const char *bytes, std::size_t count) {
  if (page_results.photoplot_short_of_memory) return false;
  if (hand_block_to_page(bytes, count) == 0) {
    page_results.photoplot_short_of_memory = true;
    return false;
  }
  page_results.photoplot_size += count;
  return true;
}

#ifdef XY2GERBER_PICTURE
BoardPicture page_picture;

// Every photoplot byte, in order, to the picture and to the file's bytes.
bool take_for_file_and_picture(void *context, const char *bytes, std::size_t count) {
  take_photoplot_bytes(&page_picture, bytes, count);
  return take_photoplot_block(context, bytes, count);
}
#endif

// Converts `list` as the program converts the file named `from` with the
// options in `words` into `to`, telling messages on `errors`.
int convert_page_list(const unsigned char *list, std::size_t list_size, const char *words,
                      int word_count, std::FILE *errors) {
  const char *argv[most_words + 1] = {"xy2gerber"};
  if (word_count < 0 || word_count > most_words) {
    report(errors, "the page gave %d words, at most %d", word_count, most_words);
    return exit_usage;
  }
  for (int i = 1; i <= word_count; ++i, words += std::strlen(words) + 1) argv[i] = words;
  Command command = parse_command_line(word_count + 1, argv, errors);
  if (command.kind != CommandKind::convert) return exit_usage;
  // The page gives FROM, TO and AP as three words after "--".
  if (command.argument != nullptr) {
    report(errors, "the page must give FROM, TO and AP as three words");
    return exit_usage;
  }
  command.settings.parallel.workers = 1;
  if (page_workspace == nullptr) page_workspace = make_conversion_workspace();
  if (page_workspace == nullptr) {
    report(errors, "not enough memory to convert");
    return exit_conversion_failed;
  }
  const ListBytes bytes{
      .bytes = list, .size = list_size, .name = command.from, .photoplot_name = command.to};
  ByteSink sink{take_photoplot_block, nullptr};
#ifdef XY2GERBER_PICTURE
  start_board_picture(&page_picture, ByteSink{gather_bytes, &page_results.picture});
  sink = ByteSink{take_for_file_and_picture, nullptr};
#endif
  const int status =
      convert_list_bytes(page_workspace, bytes, command.ap, command.settings, sink, errors);
#ifdef XY2GERBER_PICTURE
  if (!finish_board_picture(&page_picture)) {
    // Why there is none is kept for the page to say.
    const GatheredBytes failed = page_results.picture;
    release_bytes(&page_results.picture);
    page_results.picture.over_limit = failed.over_limit;
    page_results.picture.short_of_memory = failed.short_of_memory;
  }
#endif
  return status;
}

// The one message of a conversion the page had no memory for, in the place
// of the program's (which can only say that the file could not be written).
void tell_page_short_of_memory(const char *words, int word_count, std::FILE *errors) {
  const char *from = "";
  for (int i = 0; i < word_count; ++i, words += std::strlen(words) + 1)
    if (i == word_count - 3) from = words;
  ShownName shown;
  report(errors,
         "point list \"%s\": the browser has no memory left for the photoplot file after %llu "
         "bytes of it; convert the list with the program instead",
         show_name(from, &shown), static_cast<unsigned long long>(page_results.photoplot_size));
}

}  // namespace

extern "C" {

// Drops what the last conversion left.
void page_release() {
  release_bytes(&page_results.picture);
  std::free(page_results.messages);
  page_results = PageResults{};
}

// Converts the `list_size` bytes at `list`. `words` holds `word_count`
// words, each ended by a NUL: the options, "--", FROM, TO and AP, as on
// the command line. The photoplot file goes to Module.pageBlocks, block by
// block, as it is made. Returns the exit status.
int page_convert(const unsigned char *list, std::size_t list_size, const char *words,
                 int word_count) {
  page_release();
  std::FILE *const errors = open_memstream(&page_results.messages, &page_results.messages_size);
  if (errors == nullptr) return page_results.status = exit_conversion_failed;
  page_results.status = convert_page_list(list, list_size, words, word_count, errors);
  std::fclose(errors);
  // Without memory for the picture the file is still whole: only the
  // picture is missing, which page_picture_missing tells.
  if (page_results.photoplot_short_of_memory) {
    std::free(page_results.messages);
    std::FILE *const alone = open_memstream(&page_results.messages, &page_results.messages_size);
    if (alone == nullptr) return page_results.status = exit_conversion_failed;
    tell_page_short_of_memory(words, word_count, alone);
    std::fclose(alone);
    page_results.status = exit_conversion_failed;
  }
  return page_results.status;
}

// 1 when this build draws the board picture, 0 when it has none.
int page_draws_picture() {
#ifdef XY2GERBER_PICTURE
  return 1;
#else
  return 0;
#endif
}

std::size_t page_photoplot_size() { return page_results.photoplot_size; }
const char *page_picture() { return page_results.picture.bytes; }
std::size_t page_picture_size() { return page_results.picture.size; }
// Why a conversion that succeeded has no picture: 0 it has one (or the build
// draws none), 1 it was too large to show, 2 there was no memory for it.
int page_picture_missing() {
  if (page_results.picture.over_limit) return 1;
  return page_results.picture.short_of_memory ? 2 : 0;
}
const char *page_messages() { return page_results.messages; }
std::size_t page_messages_size() { return page_results.messages_size; }
}
