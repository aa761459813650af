#include "app/convert.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>

#include "app/file_access.h"
#include "app/messages.h"
#include "app/photoplot_file.h"
#include "common/last_error.h"
#include "fields/fields.h"
#include "input/point_reader.h"
#include "output/current_format_writer.h"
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
  char line[line_buffer_size];
  char field[line_buffer_size];
  InputStream input;
  OutputStream output;
  OutputStream trace;
  PointRecord records[lines_per_batch];
  ParallelConversion usual_lines;
  PhotoplotFile photoplot;
  ShownName shown_from;
  ShownName shown_to;
};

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
  char *p = format_int32(text, plot_units(record.x));
  std::memcpy(p, " : ", 3);
  p = format_int32(p + 3, plot_units(record.y));
  std::memcpy(p, " : ", 3);
  p = std::to_chars(p + 3, text + 400, record.third, std::chars_format::fixed, 6).ptr;
  put_bytes(trace, text, static_cast<std::size_t>(p - text));
  put_text(trace, "\t=\t");
  write_flash(trace, record.x, record.y);
}

// Copies field `n` of the argument; false (with a message) when it does not
// fit `limit` characters.
bool take_field(const char *argument, std::int32_t n, const char *name, char *out,
                std::size_t size, std::size_t limit, std::FILE *errors) {
  const std::size_t length = CopyField(argument, n, out, size);
  if (length <= limit) return true;
  report(errors, "field \"%s\" is too long: %llu bytes, at most %llu", name,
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
  if (!is_diameter_text(request->ap)) {
    ShownName shown;
    report(errors,
           "field \"ap\" must be the aperture diameter in millimetres as a decimal number "
           "(such as 0.5, 1 or .25), but holds \"%s\"",
           show_name(request->ap, &shown));
    return exit_usage;
  }
  return exit_success;
}

const char *describe(PointFault fault, PlotFormat format) {
  const bool current = format == PlotFormat::current;
  switch (fault) {
    case PointFault::x_out_of_range:
      return current ? "the X coordinate is out of range (-2147.483648 to 2147.483647 mm)"
                     : "the X coordinate is out of range (-214748.3648 to 214748.3647 mm)";
    case PointFault::y_out_of_range:
      return current ? "the Y coordinate is out of range (-2147.483648 to 2147.483647 mm)"
                     : "the Y coordinate is out of range (-214748.3648 to 214748.3647 mm)";
    case PointFault::x_not_finite:
      return "the X coordinate is not a finite number";
    case PointFault::y_not_finite:
      return "the Y coordinate is not a finite number";
    case PointFault::x_no_number:
      return "the X field holds no number";
    case PointFault::y_no_number:
      return "the Y field holds no number";
    case PointFault::none:
      break;
  }
  return "no fault";
}

// Whether `line` is a comment: its first non-blank character is one of
// `comment_characters`.
bool is_comment_line(const char *line, const char *comment_characters) {
  const char first = *FirstLineField(line);
  return first != '\0' && std::strchr(comment_characters, first) != nullptr;
}

// How a failure message ends: what became of the photoplot file.
const char *outcome_of_failure(const PhotoplotFile &photoplot) {
  if (!photoplot.via_temporary) return "";
  return photoplot.target_existed ? "; the photoplot file keeps its former content"
                                  : "; no photoplot file was made";
}

// A point that cannot be flashed ends the conversion, its line named.
int report_bad_point(const Workspace *work, PointFault fault, PlotFormat format,
                     std::FILE *errors) {
  report(errors, "point list \"%s\", line %llu: %s%s", work->shown_from.text,
         static_cast<unsigned long long>(work->input.line_number), describe(fault, format),
         outcome_of_failure(work->photoplot));
  return exit_conversion_failed;
}

// The flash of one point, and its trace line when tracing.
inline void write_point(Workspace *work, const PointRecord &record, bool tracing) {
  write_flash(&work->output, record.x, record.y);
  if (tracing) trace_point(&work->trace, record);
}

// The usual lines from the stream's position on, each flash followed by its
// trace line: the traced conversion reads them in one thread. Returns how
// many; 0 when the next line is not a usual one.
std::size_t convert_traced_lines(Workspace *work) {
  InputStream *in = &work->input;
  const std::size_t count =
      read_fast_points(in, in->length, true, work->records, lines_per_batch);
  for (std::size_t i = 0; i < count; ++i) write_point(work, work->records[i], true);
  return count;
}

// After the last point: a failed read of the list is a failed conversion;
// otherwise the end line follows, in the file's form.
int finish_points(Workspace *work, PlotFormat format, std::FILE *errors) {
  if (work->input.error != 0) {
    report(errors, "cannot read point list \"%s\" at line %llu: %s%s", work->shown_from.text,
           static_cast<unsigned long long>(work->input.line_number + 1),
           std::strerror(work->input.error), outcome_of_failure(work->photoplot));
    return exit_conversion_failed;
  }
  OutputStream *out = &work->output;
  if (out->error != 0) return exit_success;  // told by the caller, which closes the file
  if (format == PlotFormat::current)
    write_current_end(out);
  else
    write_plot_end(out, end_code);
  return exit_success;
}

// The lines before the first flash, in the file's form.
void write_head(Workspace *work, PlotFormat format) {
  OutputStream *out = &work->output;
  if (format == PlotFormat::current) {
    write_current_header(out, XY2GERBER_VERSION, layer_name);
  } else {
    write_plot_header(out);
    write_layer_name(out, layer_name);
  }
  write_circle_aperture(out, aperture_number, work->request.ap);
  write_aperture_select(out, aperture_number);
}

// Lists read as options ask (other columns, lines to skip, comments,
// numbers required, other units) or written in the current form: one line
// at a time on the general road. Line numbers count every line of the
// file, skipped ones included.
int write_points_as_asked(Workspace *work, const RunSettings &settings, std::FILE *errors) {
  const PointReading reading{settings.x_column,
                             settings.y_column,
                             settings.third_column,
                             settings.unit,
                             settings.format == PlotFormat::current ? CoordinateUnit::nanometre
                                                                    : CoordinateUnit::plot_unit,
                             settings.numbers_required};
  const bool tracing = settings.trace_switch == 0;
  InputStream *in = &work->input;
  OutputStream *out = &work->output;
  for (;;) {
    const std::uint64_t lines_before = in->line_number;
    read_list_line(in, work->line);
    if (in->line_number == lines_before) break;  // the end of the input
    if (in->line_number <= static_cast<std::uint64_t>(settings.skip_lines)) continue;
    if (work->line[0] == '\0') break;
    if (is_comment_line(work->line, settings.comment_characters)) continue;
    PointRecord record;
    const PointFault fault = read_point_as(work->line, work->field, reading, &record);
    if (fault != PointFault::none) {
      return report_bad_point(work, fault, settings.format, errors);
    }
    if (settings.format == PlotFormat::current)
      write_current_flash(out, plot_units(record.x), plot_units(record.y));
    else
      write_flash(out, record.x, record.y);
    if (tracing) trace_point(&work->trace, record);
    if (out->error != 0) break;
  }
  return exit_success;
}

// Writes the photoplot file from the open point list. Returns the exit status.
int write_photoplot(Workspace *work, const RunSettings &settings, std::FILE *errors) {
  OutputStream *out = &work->output;
  write_head(work, settings.format);
  if (!reads_as_shipped(settings)) {
    const int status = write_points_as_asked(work, settings, errors);
    if (status != exit_success) return status;
    return finish_points(work, settings.format, errors);
  }

  const bool tracing = settings.trace_switch == 0;
  // Runs of lines of the usual shape are read straight from the input
  // block, shared among the workers when nothing is traced; any other line
  // takes the general road.
  InputStream *in = &work->input;
  for (;;) {
    const std::uint64_t count =
        tracing ? convert_traced_lines(work) : convert_usual_lines(&work->usual_lines, in, out);
    if (out->error != 0) break;
    if (count != 0) continue;
    PointRecord record;
    PointFault fault = PointFault::none;
    if (!next_point_general(in, work->line, work->field, settings.x_column, settings.y_column,
                            settings.third_column, &record, &fault))
      break;
    if (fault != PointFault::none) {
      return report_bad_point(work, fault, settings.format, errors);
    }
    write_point(work, record, tracing);
    if (out->error != 0) break;
  }
  finish_parallel_conversion(&work->usual_lines);
  return finish_points(work, settings.format, errors);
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
  work->line[0] = work->field[0] = '\0';

  const int usage = split_argument(argument, &request, errors);
  if (usage != exit_success) return usage;

  if (settings.trace_switch == 0) {
    start_output(&work->trace, trace);
    trace_request(&work->trace, request);
  }
  if (settings.stop_switch < 0) return exit_success;

  show_name(request.from, &work->shown_from);
  show_name(request.to, &work->shown_to);
  // Opening a FIFO waits for its other end: one FIFO as both files would
  // wait for ever.
  if (is_same_fifo(request.from, request.to)) {
    report(errors, "point list \"%s\" and photoplot file \"%s\" are the same FIFO",
           work->shown_from.text, work->shown_to.text);
    return exit_conversion_failed;
  }
  std::FILE *const input = open_for_reading(request.from);
  if (input == nullptr) {
    report(errors, "cannot open point list \"%s\": %s", work->shown_from.text,
           std::strerror(errno));
    return exit_conversion_failed;
  }
  // Never replace the list by the file made from it.
  if (is_same_file(input, request.to)) {
    std::fclose(input);
    report(errors, "point list \"%s\" and photoplot file \"%s\" are the same file",
           work->shown_from.text, work->shown_to.text);
    return exit_conversion_failed;
  }
  PhotoplotFile *const photoplot = &work->photoplot;
  if (!open_photoplot(request.to, photoplot)) {
    const int reason = errno;
    std::fclose(input);
    report(errors, "cannot create photoplot file \"%s\": %s", work->shown_to.text,
           std::strerror(reason));
    return exit_conversion_failed;
  }
  start_input(&work->input, input);
  start_output(&work->output, photoplot->stream);

  start_parallel_conversion(&work->usual_lines, settings.parallel, input,
                            regular_file_size(input));
  int status = write_photoplot(work.get(), settings, errors);
  finish_parallel_conversion(&work->usual_lines);
  flush_output(&work->output);
  if (settings.trace_switch == 0) flush_output(&work->trace);
  int write_error = work->output.error;
  if (status == exit_success && write_error == 0) {
    errno = 0;
    if (!finish_photoplot(photoplot)) write_error = errno_or_eio();
  } else {
    discard_photoplot(photoplot);
  }
  std::fclose(input);
  if (write_error != 0 && status == exit_success) {
    // No line is named: where a buffered write fails depends on the
    // buffers and the workers, not on the list.
    report(errors, "cannot write photoplot file \"%s\": %s%s", work->shown_to.text,
           std::strerror(write_error), outcome_of_failure(*photoplot));
    status = exit_conversion_failed;
  }
  return status;
}
