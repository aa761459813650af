#include "app/conversion_request.h"

#include <cstdint>
#include <utility>

#include "app/exit_status.h"
#include "app/messages.h"
#include "fields/fields.h"
#include "output/plot_writer.h"

namespace {

// Copies field `n` of the argument; false (with a message) when it does not
// fit `limit` characters.
bool take_field(const char *argument, std::int32_t n, const char *name, char *out, std::size_t size,
                std::size_t limit, std::FILE *errors) {
  const std::size_t length = CopyField(argument, n, out, size);
  if (length <= limit) return true;
  report(errors, "field \"%s\" is too long: %llu bytes, at most %llu", name,
         static_cast<unsigned long long>(length), static_cast<unsigned long long>(limit));
  return false;
}

}  // namespace

int split_argument(const char *argument, ConversionRequest *request, std::FILE *errors) {
  const std::int32_t count = CountFields(argument);
  if (count != 3) {
    report(errors,
           "the argument must hold three fields, \"FROM TO AP\", but holds %ld "
           "(see xy2gerber --help)",
           static_cast<long>(count));
    return exit_usage;
  }
  if (!take_field(argument, 1, "from", request->from, path_buffer_size, path_buffer_size - 1,
                  errors) ||
      !take_field(argument, 2, "to", request->to, path_buffer_size, path_buffer_size - 1, errors) ||
      !take_field(argument, 3, "ap", request->ap, aperture_buffer_size, aperture_text_limit,
                  errors))
    return exit_usage;
  // An empty name would open nothing, or make a file named only by the
  // temporary's dots: refused before anything is opened.
  for (const auto &[name, text] :
       {std::pair{"from", request->from}, std::pair{"to", request->to}}) {
    if (text[0] != '\0') continue;
    report(errors, "field \"%s\" is empty: it must name the %s", name,
           text == request->from ? "point list" : "photoplot file");
    return exit_usage;
  }
  return check_aperture_text(request->ap, errors);
}

int check_aperture_text(const char *ap, std::FILE *errors) {
  if (is_diameter_text(ap)) return exit_success;
  ShownName shown;
  report(errors,
         "field \"ap\" must be the aperture diameter in millimetres as a decimal number "
         "(such as 0.5, 1 or .25), but holds \"%s\"",
         show_name(ap, &shown));
  return exit_usage;
}
