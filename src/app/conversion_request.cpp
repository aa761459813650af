#include "app/conversion_request.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "app/exit_status.h"
#include "app/file_access.h"
#include "app/message_text.h"
#include "app/messages.h"
#include "fields/characters.h"
#include "fields/fields.h"
#include "output/plot_writer.h"

namespace {

void report_too_long(const char *name, std::size_t length, std::size_t limit, std::FILE *errors) {
  report(errors, "field \"%s\" is too long: %llu bytes, at most %llu", name,
         static_cast<unsigned long long>(length), static_cast<unsigned long long>(limit));
}

// Copies field `n` of the argument; false (with a message) when it does not
// fit `limit` characters.
bool take_field(const char *argument, std::int32_t n, const char *name, char *out, std::size_t size,
                std::size_t limit, std::FILE *errors) {
  const std::size_t length = CopyField(argument, n, out, size);
  if (length <= limit) return true;
  report_too_long(name, length, limit, errors);
  return false;
}

// Copies a word as given; false (with a message) when it does not fit
// `limit` characters.
bool take_word(const char *word, const char *name, char *out, std::size_t limit,
               std::FILE *errors) {
  const std::size_t length = std::strlen(word);
  if (length > limit) {
    report_too_long(name, length, limit, errors);
    return false;
  }
  std::memcpy(out, word, length + 1);
  return true;
}

// What the fields hold once taken: names for both files, and a diameter.
int check_request(const ConversionRequest &request, std::FILE *errors) {
  // An empty name would open nothing, or make a file named only by the
  // temporary's dots: refused before anything is opened.
  for (const auto &[name, text] : {std::pair{"from", request.from}, std::pair{"to", request.to}}) {
    if (text[0] != '\0') continue;
    report(errors, "field \"%s\" is empty: it must name the %s", name,
           text == request.from ? "point list" : "photoplot file");
    return exit_usage;
  }
  return check_aperture_text(request.ap, errors);
}

// The quote of the argument that is opened and never closed, as the field
// rules take quotes; '\0' when none is.
char unclosed_quote(const char *argument) {
  char open = '\0';
  for (const char *p = argument; *p != '\0'; ++p) {
    if (open == '\0' && (*p == '\'' || *p == '"'))
      open = *p;
    else if (*p == open)
      open = '\0';
  }
  return open;
}

// The argument's words between blanks, taken as written (quotes and all),
// at most `capacity`: [start, end) of each. Returns how many.
int raw_words(const char *argument, const char **starts, const char **ends, int capacity) {
  int count = 0;
  for (const char *p = argument; *p != '\0';) {
    while (is_space_or_tab(*p)) ++p;
    if (*p == '\0') break;
    if (count == capacity) return capacity + 1;
    starts[count] = p;
    while (*p != '\0' && !is_space_or_tab(*p)) ++p;
    ends[count++] = p;
  }
  return count;
}

// The three words that would work when the argument's blanks split a name:
// the last word is AP (a decimal comma written as a point), and FROM is the
// words before some blank that name an existing file, TO the rest. Appends
// the command to `text`; false when no split names a file.
bool propose_three_words(const char *argument, char *text, std::size_t size) {
  constexpr int most = 16;
  const char *starts[most], *ends[most];
  const int count = raw_words(argument, starts, ends, most);
  if (count < 3 || count > most) return false;
  char ap[aperture_buffer_size];
  const auto ap_length = static_cast<std::size_t>(ends[count - 1] - starts[count - 1]);
  if (ap_length >= sizeof ap) return false;
  std::memcpy(ap, starts[count - 1], ap_length);
  ap[ap_length] = '\0';
  if (char *const comma = std::strchr(ap, ','); comma != nullptr) *comma = '.';
  if (!is_diameter_text(ap)) return false;
  for (int k = 1; k < count - 1; ++k) {
    char from[path_buffer_size], to[path_buffer_size];
    const auto from_length = static_cast<std::size_t>(ends[k - 1] - starts[0]);
    const auto to_length = static_cast<std::size_t>(ends[count - 2] - starts[k]);
    if (from_length >= sizeof from || to_length >= sizeof to) return false;
    std::memcpy(from, starts[0], from_length);
    from[from_length] = '\0';
    std::memcpy(to, starts[k], to_length);
    to[to_length] = '\0';
    // Double quotes hold a name in every shell unless it has one itself.
    if (std::strchr(from, '"') != nullptr || std::strchr(to, '"') != nullptr) return false;
    if (!is_regular_file(from)) continue;
    ShownName shown_from, shown_to;
    append(text, size, "; try: xy2gerber [OPTION]... \"%s\" \"%s\" %s",
           show_name(from, &shown_from), show_name(to, &shown_to), ap);
    return true;
  }
  return false;
}

// An argument that does not hold three fields, or holds a quote that is
// never closed (which would run to its end): what it holds, and the way
// on.
void report_argument_fields(const char *argument, std::int32_t count, std::FILE *errors) {
  char text[2048] = "";
  if (count != 3)
    append(text, sizeof text, "the argument must hold three fields, \"FROM TO AP\", but holds %ld",
           static_cast<long>(count));
  else
    append(text, sizeof text, "the argument \"FROM TO AP\" holds 3 fields");
  for (std::int32_t n = 1; n <= count && n <= 6; ++n) {
    char field[path_buffer_size];
    if (CopyField(argument, n, field, sizeof field) >= sizeof field) field[0] = '\0';
    ShownName shown;
    append(text, sizeof text, "%s\"%s\"", n == 1 ? ": " : ", ", show_name(field, &shown));
  }
  if (count > 6) append(text, sizeof text, ", ...");
  const char quote = unclosed_quote(argument);
  if (quote != '\0')
    append(text, sizeof text, "; a %s quote is not closed%s", quote == '"' ? "double" : "single",
           quote == '\'' ? " (an apostrophe in a name?)" : "");
  char last[aperture_buffer_size];
  if (count >= 4 && CopyField(argument, count, last, sizeof last) < sizeof last) {
    char before[aperture_buffer_size];
    CopyField(argument, count - 1, before, sizeof before);
    const bool digits_only =
        last[0] != '\0' && std::strspn(last, "0123456789") == std::strlen(last);
    const char *const comma = std::strrchr(argument, ',');
    if (digits_only && comma != nullptr && std::strcmp(comma + 1, last) == 0 &&
        std::strspn(before, "0123456789") == std::strlen(before) && before[0] != '\0')
      append(text, sizeof text, "; AP \"%s,%s\" has a decimal comma: write %s.%s", before, last,
             before, last);
  }
  if (!propose_three_words(argument, text, sizeof text))
    append(text, sizeof text,
           "; give FROM TO AP as three words, each quoted as the shell wants if it holds blanks");
  report(errors, "%s (see xy2gerber --help)", text);
}

}  // namespace

int split_argument(const char *argument, ConversionRequest *request, std::FILE *errors) {
  // A quote never closed runs to the end of the argument: an apostrophe
  // in a name, which would make other fields than the user's.
  const std::int32_t count = CountFields(argument);
  if (count != 3 || unclosed_quote(argument) != '\0') {
    report_argument_fields(argument, count, errors);
    return exit_usage;
  }
  if (!take_field(argument, 1, "from", request->from, path_buffer_size, path_buffer_size - 1,
                  errors) ||
      !take_field(argument, 2, "to", request->to, path_buffer_size, path_buffer_size - 1, errors) ||
      !take_field(argument, 3, "ap", request->ap, aperture_buffer_size, aperture_text_limit,
                  errors))
    return exit_usage;
  return check_request(*request, errors);
}

int take_request_words(const char *from, const char *to, const char *ap, ConversionRequest *request,
                       std::FILE *errors) {
  if (!take_word(from, "from", request->from, path_buffer_size - 1, errors) ||
      !take_word(to, "to", request->to, path_buffer_size - 1, errors) ||
      !take_word(ap, "ap", request->ap, aperture_text_limit, errors))
    return exit_usage;
  return check_request(*request, errors);
}

int check_aperture_text(const char *ap, std::FILE *errors) {
  if (is_diameter_text(ap)) return exit_success;
  // A decimal comma: the same number with a point is what to write.
  char pointed[aperture_buffer_size] = "";
  const std::size_t length = std::strlen(ap);
  if (length < sizeof pointed && std::strchr(ap, ',') != nullptr) {
    std::memcpy(pointed, ap, length + 1);
    *std::strchr(pointed, ',') = '.';
    if (!is_diameter_text(pointed)) pointed[0] = '\0';
  }
  ShownName shown;
  report(errors,
         "field \"ap\" must be the aperture diameter in millimetres as a decimal number "
         "(such as 0.5, 1 or .25), but holds \"%s\"%s%s%s",
         show_name(ap, &shown), pointed[0] != '\0' ? ": write " : "", pointed,
         pointed[0] != '\0' ? ", with a point" : "");
  return exit_usage;
}
