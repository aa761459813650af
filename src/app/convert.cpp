#include "app/convert.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include "app/file_access.h"
#include "app/point_flash.h"
#include "fields/fields.h"
#include "input/point_reader.h"
#include "output/plot_writer.h"
#include "pipeline/parallel_conversion.h"

namespace {

constexpr std::size_t path_buffer_size = 1024;      // 1023 characters and the terminator
constexpr std::size_t aperture_buffer_size = 256;
constexpr std::size_t aperture_text_limit = 250;    // "D10C," and the text fit 256 bytes
constexpr char layer_name[] = "CENTER";
constexpr std::int32_t aperture_number = 10;
constexpr std::int32_t end_code = 2;
struct ConversionRequest {
  char from[path_buffer_size];
  char to[path_buffer_size];
  char ap[aperture_buffer_size];
};

// Everything one conversion works in, taken from the heap at once: the
// request, the line and field buffers and the stream buffers.
struct Workspace {
  ConversionRequest request;
  char aperture_definition[aperture_buffer_size];
  char line[line_buffer_size];
  char field[line_buffer_size];
  InputStream input;
  OutputStream output;
  OutputStream trace;
  PointRecord records[lines_per_batch];
  ParallelConversion usual_lines;
};

void report(std::FILE *errors, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void report(std::FILE *errors, const char *format, ...) {
  std::fputs("xy2gerber: ", errors);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(errors, format, arguments);
  va_end(arguments);
  std::fputc('\n', errors);
  std::fflush(errors);
}

void put_text(OutputStream *out, const char *text) { put_bytes(out, text, std::strlen(text)); }

void trace_request(OutputStream *trace, const ConversionRequest &request) {
  put_text(trace, "from = ");
  put_text(trace, request.from);
  put_text(trace, "\r\nto   = ");
  put_text(trace, request.to);
  put_text(trace, "\r\nap   = ");
  put_text(trace, request.ap);
  put_text(trace, "\r\n");
  flush_output(trace);
}

// "<x> : <y> : <third>\t=\tX<x>Y<y>D02*X<x>Y<y>D03*" and CR LF. The third
// value has six decimals in fixed notation; std::to_chars gives the same
// text on every platform (infinities print as inf and -inf, not-a-number as
// nan or -nan), which the C runtimes' printf does not.
void trace_point(OutputStream *trace, const PointRecord &record) {
  char text[512];
  char *p = format_int32(text, record.x);
  std::memcpy(p, " : ", 3);
  p = format_int32(p + 3, record.y);
  std::memcpy(p, " : ", 3);
  p = std::to_chars(p + 3, text + 400, record.third, std::chars_format::fixed, 6).ptr;
  put_bytes(trace, text, static_cast<std::size_t>(p - text));
  put_text(trace, "\t=\t");
  write_flash(trace, record.x, record.y);
}

bool is_forbidden_in_aperture(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return c == '*' || c == '%' || byte < 0x20 || byte == 0x7F;
}

// Copies field `n` of the argument; false (with a message) when it does not
// fit `limit` characters.
bool take_field(const char *argument, std::int32_t n, const char *name, char *out,
                std::size_t size, std::size_t limit, std::FILE *errors) {
  const std::size_t length = CopyField(argument, n, out, size);
  if (length <= limit) return true;
  report(errors, "field \"%s\" is too long: %llu characters, at most %llu", name,
         static_cast<unsigned long long>(length), static_cast<unsigned long long>(limit));
  return false;
}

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
      !take_field(argument, 2, "to", request->to, path_buffer_size, path_buffer_size - 1,
                  errors) ||
      !take_field(argument, 3, "ap", request->ap, aperture_buffer_size, aperture_text_limit,
                  errors))
    return exit_usage;
  for (const char *p = request->ap; *p != '\0'; ++p) {
    if (is_forbidden_in_aperture(*p)) {
      report(errors,
             "field \"ap\" must not hold \"*\", \"%%\" or control characters: "
             "they would break the aperture definition");
      return exit_usage;
    }
  }
  return exit_success;
}

const char *describe(PointFault fault) {
  switch (fault) {
    case PointFault::x_out_of_range:
      return "the X coordinate is out of range (-214748.3648 to 214748.3647 mm)";
    case PointFault::y_out_of_range:
      return "the Y coordinate is out of range (-214748.3648 to 214748.3647 mm)";
    case PointFault::x_not_finite:
      return "the X coordinate is not a finite number";
    case PointFault::y_not_finite:
      return "the Y coordinate is not a finite number";
    case PointFault::none:
      break;
  }
  return "no fault";
}

// The flash of one point, and its trace line when tracing.
inline void write_point(Workspace *work, const PointRecord &record, bool tracing) {
  write_point_flash(&work->output, record);
  if (tracing) trace_point(&work->trace, record);
}

// The usual lines from the stream's position on, each flash followed by its
// trace line: the traced conversion reads them in one thread. Returns how
// many; 0 when the next line is not a usual one.
std::size_t convert_traced_lines(Workspace *work) {
  InputStream *in = &work->input;
  const std::size_t count =
      read_plain_points(in, in->length, true, work->records, lines_per_batch);
  for (std::size_t i = 0; i < count; ++i) write_point(work, work->records[i], true);
  return count;
}

// Writes the photoplot file from the open point list. Returns the exit status.
int write_photoplot(Workspace *work, const RunSettings &settings, std::FILE *errors) {
  const ConversionRequest &request = work->request;
  OutputStream *out = &work->output;
  write_plot_header(out);
  write_layer_name(out, layer_name);
  std::memcpy(work->aperture_definition, "D10C,", 5);
  std::memcpy(work->aperture_definition + 5, request.ap, std::strlen(request.ap) + 1);
  write_aperture_definition(out, work->aperture_definition);
  write_aperture_select(out, aperture_number);

  const bool tracing = settings.trace_switch == 0;
  // Copies the loop can keep in registers.
  const std::int32_t x_column = settings.x_column, y_column = settings.y_column,
                     third_column = settings.third_column;
  // Runs of lines of the usual shape are read straight from the input
  // block, shared among the workers when nothing is traced; any other line
  // takes the general road.
  const bool plain_columns = x_column == 1 && y_column == 2 && third_column == 3;
  InputStream *in = &work->input;
  for (;;) {
    if (plain_columns) {
      const std::uint64_t count = tracing ? convert_traced_lines(work)
                                          : convert_usual_lines(&work->usual_lines, in, out);
      if (out->error != 0) break;
      if (count != 0) continue;
    }
    PointRecord record;
    PointFault fault = PointFault::none;
    if (!next_point_by_line(in, work->line, work->field, x_column, y_column, third_column,
                            &record, &fault))
      break;
    if (fault != PointFault::none) {
      report(errors, "point list \"%s\", line %llu: %s", request.from,
             static_cast<unsigned long long>(in->line_number), describe(fault));
      return exit_conversion_failed;
    }
    write_point(work, record, tracing);
    if (out->error != 0) break;
  }
  finish_parallel_conversion(&work->usual_lines, out);
  if (work->input.error != 0) {
    report(errors, "cannot read point list \"%s\": %s", request.from,
           std::strerror(work->input.error));
    return exit_conversion_failed;
  }
  if (out->error == 0) write_plot_end(out, end_code);
  return exit_success;
}

}  // namespace

int convert_point_list(const char *argument, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors) {
  const std::unique_ptr<Workspace> work(new (std::nothrow) Workspace);
  if (!work) {
    report(errors, "out of memory");
    return exit_conversion_failed;
  }
  ConversionRequest &request = work->request;
  request.from[0] = request.to[0] = request.ap[0] = '\0';
  work->aperture_definition[0] = work->line[0] = work->field[0] = '\0';

  const int usage = split_argument(argument, &request, errors);
  if (usage != exit_success) return usage;

  if (settings.trace_switch == 0) {
    start_output(&work->trace, trace);
    trace_request(&work->trace, request);
  }
  if (settings.stop_switch < 0) return exit_success;

  std::FILE *const input = open_for_reading(request.from);
  if (input == nullptr) {
    report(errors, "cannot open point list \"%s\": %s", request.from, std::strerror(errno));
    return exit_conversion_failed;
  }
  // Opening the output cuts it to length zero: never do that to the list.
  if (is_same_file(input, request.to)) {
    std::fclose(input);
    report(errors, "point list \"%s\" and photoplot file \"%s\" are the same file", request.from,
           request.to);
    return exit_conversion_failed;
  }
  std::FILE *const output = open_for_writing(request.to);
  if (output == nullptr) {
    const int reason = errno;
    std::fclose(input);
    report(errors, "cannot create photoplot file \"%s\": %s", request.to, std::strerror(reason));
    return exit_conversion_failed;
  }
  start_input(&work->input, input);
  start_output(&work->output, output);

  start_parallel_conversion(&work->usual_lines, settings.parallel);
  int status = write_photoplot(work.get(), settings, errors);
  // A failed point ends the conversion with bytes still to write.
  finish_parallel_conversion(&work->usual_lines, &work->output);
  flush_output(&work->output);
  if (settings.trace_switch == 0) flush_output(&work->trace);
  int write_error = work->output.error;
  if (std::fclose(output) != 0 && write_error == 0) write_error = errno != 0 ? errno : EIO;
  std::fclose(input);
  if (write_error != 0 && status == exit_success) {
    report(errors, "cannot write photoplot file \"%s\": %s", request.to, std::strerror(write_error));
    status = exit_conversion_failed;
  }
  return status;
}
