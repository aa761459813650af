#include "app/convert.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "app/component_points.h"
#include "app/conversion_request.h"
#include "app/failure_messages.h"
#include "app/file_access.h"
#include "app/json_summary.h"
#include "app/list_messages.h"
#include "app/list_summary.h"
#include "app/list_watch.h"
#include "app/messages.h"
#include "app/photoplot_file.h"
#include "app/point_trace.h"
#include "app/preview_file.h"
#include "app/run_plan.h"
#include "app/sized_points.h"
#include "common/gerber_start.h"
#include "common/last_error.h"
#include "common/run_stop.h"
#include "input/lines/positioned_read.h"
#include "input/list_reading.h"
#include "input/point_reader.h"
#include "output/current_format_writer.h"
#include "output/plot_writer.h"
#include "pipeline/parallel_conversion.h"

namespace {

constexpr char layer_name[] = "CENTER";
constexpr std::int32_t aperture_number = 10;

}  // namespace

// Everything one conversion works in, taken from the heap at once: the
// request, the line and field buffers and the stream buffers. Each
// conversion sets up every part before its first use, so that one
// workspace serves any number of conversions, one after the other.
struct ConversionWorkspace {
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
  Utf16Decoder decoder;
  ListProgress progress;
  ListStamp list_stamp;     // the list's size and time as it was opened
  ApertureTable apertures;  // --sizes
  PreviewFile preview;      // --preview
  ShownName shown_preview;
};

namespace {

using Workspace = ConversionWorkspace;

// A list that cannot be read right ends the conversion, its line named;
// one written to while it was read is told as such.
int report_list_fault(const Workspace *work, const RunSettings &settings, std::FILE *errors) {
  if (work->input.source.file != nullptr &&
      list_changed(work->input.source.file, work->list_stamp, -1))
    return report_list_changed(work->shown_from.text, work->photoplot, errors);
  return report_faulty_list(work->shown_from.text, work->progress, settings, work->photoplot,
                            errors);
}

// The flash of one point in the file's form, and its trace line when
// tracing.
inline void write_point(Workspace *work, const PointRecord &record, PlotFormat format,
                        bool tracing) {
  write_point_flash(&work->output, format, record.x, record.y);
  if (tracing) trace_point(&work->trace, record, format);
}

// The usual lines from the stream's position on, each flash followed by its
// trace line: the traced conversion reads them in one thread. Returns how
// many; 0 when the next line is not a usual one.
std::size_t convert_traced_lines(Workspace *work, const UsualLines &usual) {
  InputStream *in = &work->input;
  FastLines lines = usual.lines;
  lines.with_third = true;
  const std::size_t count = read_fast_points(in, in->length, lines, work->records, lines_per_batch);
  for (std::size_t i = 0; i < count; ++i) write_point(work, work->records[i], usual.format, true);
  widen_reach(unit_of_form(usual.format), &work->usual_lines.reach, work->records, count);
  return count;
}

// After the last point: a failed read of the list is a failed conversion;
// otherwise the end line follows, in the file's form.
int finish_points(Workspace *work, PlotFormat format, std::FILE *errors) {
  if (run_stop_requested())
    return report_run_stopped(work->shown_to.text, run_stop_signal, work->photoplot, errors);
  if (work->input.error != 0)
    return report_list_read_failure(work->shown_from.text, work->input.line_number + 1,
                                    work->input.error, work->photoplot, errors);
  OutputStream *out = &work->output;
  if (out->error != 0) return exit_success;  // told by the caller, which closes the file
  write_file_end(out, format);
  return exit_success;
}

// The lines before the first flash, in the file's form. With a diameter
// for each point, each aperture comes before its first flash instead; a
// component layer's head holds its aperture.
void write_head(Workspace *work, const RunPlan &plan) {
  OutputStream *out = &work->output;
  write_file_head(out, plan.form,
                  FileHead{.software_version = XY2GERBER_VERSION,
                           .layer_name = layer_name,
                           .bottom = plan.bottom,
                           .copper_layer = plan.copper_layer});
  if (plan.sized || plan.form == PlotFormat::component_layer) return;
  write_circle_aperture(out, aperture_number, work->request.ap);
  write_aperture_select(out, aperture_number);
}

// Writes the photoplot file from the open point list. Returns the exit
// status. Lists whose usual lines the plan lets the fast road read, stored
// as they are read, take it for those lines (shared among the workers when
// nothing is traced); every other line, and every line of any other list,
// is read by the list reader, which decides what is a point.
int write_photoplot(Workspace *work, const RunSettings &settings, const RunPlan &plan,
                    std::FILE *errors) {
  OutputStream *out = &work->output;
  InputStream *in = &work->input;
  write_head(work, plan);
  const std::int64_t argument_size = plan.sized ? size_of_argument(work->request.ap) : 0;
  if (plan.sized) start_aperture_table(&work->apertures);
  const ListReading &reading = plan.reading;
  start_list_reading(&work->progress, reading);
  const bool fast = plan.fast_road && reads_bytes_as_stored(in);
  const auto skipped = static_cast<std::uint64_t>(reading.skip_lines);
  int status = exit_success;
  for (;;) {
    // The skipped lines are the reader's, whatever they hold, and so are
    // the first point lines, until they show the decimal mark of X and Y.
    if (fast && in->line_number >= skipped && work->progress.decimal_mark_known) {
      const std::uint64_t count = plan.tracing ? convert_traced_lines(work, work->usual_lines.usual)
                                               : convert_usual_lines(&work->usual_lines, in, out);
      work->progress.fast_road_points += count;
      if (out->error != 0) break;
      if (count != 0) continue;
    }
    PointRecord record;
    const ListStep step =
        next_list_point(in, work->line, work->field, reading, &work->progress, &record);
    if (step == ListStep::end) break;
    if (step == ListStep::fault ||
        (plan.sized && !select_point_aperture(out, &work->apertures, &work->progress, argument_size,
                                              in->line_number))) {
      status = report_list_fault(work, settings, errors);
      break;
    }
    if (plan.form == PlotFormat::component_layer)
      write_component_point(out, work->progress, record);
    else
      write_point(work, record, plan.form, plan.tracing);
    if (out->error != 0) break;
  }
  // The workers' flashes are all written before the end line.
  finish_parallel_conversion(&work->usual_lines);
  work->progress.fast_road_reach = usual_lines_reach(&work->usual_lines);
  return status != exit_success ? status : finish_points(work, plan.form, errors);
}

// The conversion proper, from the list `work->input` reads to the
// photoplot bytes `work->output` writes (not flushed): no file is named,
// opened or closed here, and no signal is caught. Returns the exit status,
// the failure told on `errors`; sets what the warnings need in `notes`.
int convert_list_stream(Workspace *work, const RunSettings &settings, std::int64_t list_size,
                        bool may_read_past_end, ListNotes *notes, std::FILE *errors) {
  *notes = ListNotes{
      .points = 0,
      .after_end = {.found = false, .first_line = 0, .header_found = false, .header_line = 0}};
  // A file that is plainly no list is refused; of the run nothing remains.
  if (!look_at_list_start(&work->input))
    return report_list_refused(work->shown_from.text, work->input.refusal, work->photoplot, errors);
  // Decoded or split at lone CRs, the list is not read at places in it.
  const RunPlan plan = make_run_plan(settings);
  start_parallel_conversion(&work->usual_lines, settings.parallel, work->input.source,
                            reads_bytes_as_stored(&work->input) ? list_size : -1, plan.usual);
  const int status = write_photoplot(work, settings, plan, errors);
  notes->points = work->progress.points + work->progress.fast_road_points;
  if (status == exit_success && !settings.quiet)
    notes->after_end = look_past_list_end(&work->input, work->line, work->progress,
                                          may_read_past_end, &work->progress.row);
  return status;
}

// After the photoplot bytes are written: a failed write is the run's
// failure; a run that succeeded tells its warnings and, when asked, its
// summary.
int finish_conversion(Workspace *work, const RunSettings &settings, const ListNotes &notes,
                      int status, int write_error, std::FILE *errors) {
  // No line is named: where a buffered write fails depends on the buffers
  // and the workers, not on the list.
  if (write_error != 0 && status == exit_success)
    status = run_stop_requested()
                 ? report_run_stopped(work->shown_to.text, run_stop_signal, work->photoplot, errors)
                 : report_photoplot_write_failure(work->shown_to.text, write_error, work->photoplot,
                                                  errors);
  if (status == exit_success && settings.summary_json) {
    const SummaryApertures apertures{.ap = work->request.ap,
                                     .sized = sizes_given(settings) ? &work->apertures : nullptr,
                                     .component = form_of(settings) == PlotFormat::component_layer};
    report_json_summary(errors, work->shown_from.text, work->progress, notes, settings, apertures);
  } else if (status == exit_success) {
    WarningSink sink{.errors = errors, .json = false, .count = 0};
    report_list_warnings(&sink, work->shown_from.text, work->progress, notes, settings);
    if (settings.summary)
      report_list_summary(errors, work->shown_from.text, work->progress, notes, settings);
  }
  return status;
}

}  // namespace

ConversionWorkspace *make_conversion_workspace() {
  auto *const work = new (std::nothrow) ConversionWorkspace;
  if (work != nullptr) init_parallel_conversion(&work->usual_lines);
  return work;
}

void free_conversion_workspace(ConversionWorkspace *work) {
  if (work == nullptr) return;
  release_parallel_conversion(&work->usual_lines);
  delete work;
}

int convert_point_list(const char *argument, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors) {
  ConversionWorkspace *const work = make_conversion_workspace();
  if (work == nullptr) {
    report(errors, "out of memory");
    return exit_conversion_failed;
  }
  const int status = convert_point_list_in(work, argument, settings, trace, errors);
  free_conversion_workspace(work);
  return status;
}

namespace {

// Clears what one conversion leaves in the workspace for the next.
void start_request(ConversionWorkspace *work) {
  ConversionRequest &request = work->request;
  request.from[0] = request.to[0] = request.ap[0] = '\0';
  work->line[0] = work->field[0] = '\0';
  work->photoplot.via_temporary = work->photoplot.target_existed = false;
  work->preview.picture = nullptr;
}

int convert_request_in(ConversionWorkspace *work, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors);

}  // namespace

int convert_point_list_in(ConversionWorkspace *work, const char *argument,
                          const RunSettings &settings, std::FILE *trace, std::FILE *errors) {
  start_request(work);
  const int usage = split_argument(argument, &work->request, errors);
  if (usage != exit_success) return usage;
  return convert_request_in(work, settings, trace, errors);
}

int convert_point_files(const char *from, const char *to, const char *ap,
                        const RunSettings &settings, std::FILE *trace, std::FILE *errors) {
  ConversionWorkspace *const work = make_conversion_workspace();
  if (work == nullptr) {
    report(errors, "out of memory");
    return exit_conversion_failed;
  }
  start_request(work);
  int status = take_request_words(from, to, ap, &work->request, errors);
  if (status == exit_success) status = convert_request_in(work, settings, trace, errors);
  free_conversion_workspace(work);
  return status;
}

namespace {

// Opens the picture the settings ask for (--preview), once the photoplot
// file is open: never over the list or the photoplot file. Returns the
// exit status, the failure told on `errors`.
int open_picture(Workspace *work, const RunSettings &settings, std::FILE *input,
                 std::FILE *errors) {
  show_name(settings.preview, &work->shown_preview);
  const PhotoplotFile &photoplot = work->photoplot;
  if (std::strcmp(settings.preview, work->request.to) == 0 || is_same_file(input, settings.preview))
    return report_picture_names_a_file(work->shown_preview.text, photoplot, errors);
  if (!open_preview(&work->preview, settings.preview, settings.force))
    return report_picture_open_failure(work->shown_preview.text, work->preview.file, errno,
                                       photoplot, errors);
  // The same file by two names (links followed) would be replaced twice.
  if (photoplot.via_temporary && work->preview.file.via_temporary &&
      std::strcmp(photoplot.target, work->preview.file.target) == 0) {
    discard_preview(&work->preview);
    return report_picture_names_a_file(work->shown_preview.text, photoplot, errors);
  }
  return exit_success;
}

// The end of a run with a picture: both files complete before either is
// put in place, the photoplot file first; after any failure neither is
// placed (unless the picture's own placing failed last). Returns the
// status, a failure of the picture told on `errors`.
int finish_with_picture(Workspace *work, int status, int write_error, std::FILE *errors) {
  PhotoplotFile *const photoplot = &work->photoplot;
  PreviewFile *const preview = &work->preview;
  const bool picture_failed = preview->picture_error != 0;
  if (status != exit_success || write_error != 0 || picture_failed) {
    discard_preview(preview);
    discard_photoplot(photoplot);
    if (status == exit_success && write_error == 0)
      return report_picture_write_failure(work->shown_preview.text, preview->picture_error,
                                          *photoplot, false, errors);
    return status;
  }
  errno = 0;
  if (!complete_photoplot(photoplot)) {
    const int reason = errno_or_eio();
    discard_preview(preview);
    return report_photoplot_write_failure(work->shown_to.text, reason, *photoplot, errors);
  }
  if (!complete_preview(preview)) {
    discard_photoplot(photoplot);
    return report_picture_write_failure(work->shown_preview.text, preview->picture_error,
                                        *photoplot, false, errors);
  }
  errno = 0;
  if (!place_photoplot(photoplot)) {
    const int reason = errno_or_eio();
    discard_preview(preview);
    return report_photoplot_write_failure(work->shown_to.text, reason, *photoplot, errors);
  }
  if (!place_preview(preview))
    return report_picture_write_failure(work->shown_preview.text, preview->picture_error,
                                        *photoplot, true, errors);
  return exit_success;
}

// The conversion of the request in the workspace, files and all.
int convert_request_in(ConversionWorkspace *work, const RunSettings &settings, std::FILE *trace,
                       std::FILE *errors) {
  ConversionRequest &request = work->request;
  if (settings.trace_switch == 0) {
    start_output(&work->trace, trace);
    trace_request(&work->trace, request);
  }
  if (settings.stop_switch < 0) return exit_success;

  show_name(request.from, &work->shown_from);
  show_name(request.to, &work->shown_to);
  // Opening a FIFO waits for its other end: one FIFO as both files would
  // wait for ever.
  const bool from_stream = names_standard_stream(request.from);
  const bool to_stream = names_standard_stream(request.to);
  if (!from_stream && !to_stream && is_same_fifo(request.from, request.to))
    return report_same_files(work->shown_from.text, work->shown_to.text, true, errors);
  std::FILE *const input = open_for_reading(request.from);
  if (input == nullptr && run_stop_requested())
    return report_run_stopped(work->shown_to.text, run_stop_signal, work->photoplot, errors);
  if (input == nullptr) return report_list_open_failure(work->shown_from.text, errno, errors);
  // Standard input is read as a stream, in order from where it stands:
  // never at places, never watched as a file.
  work->list_stamp = from_stream ? ListStamp{false, 0, 0} : stamp_of_list(input);
  const std::int64_t list_size = from_stream ? -1 : regular_file_size(input);
  // Never replace the list by the file made from it.
  if (!to_stream && is_same_file(input, request.to)) {
    std::fclose(input);
    return report_same_files(work->shown_from.text, work->shown_to.text, false, errors);
  }
  PhotoplotFile *const photoplot = &work->photoplot;
  // A Gerber file named as the list is a swap of FROM and TO: refused
  // before TO, most likely the user's list, is touched.
  if (list_size > 0) {
    unsigned char start[64];
    const std::size_t got = read_list_at(input, 0, start, sizeof start);
    if (!seek_list(input, 0)) {
      const int reason = errno;
      std::fclose(input);
      return report_list_open_failure(work->shown_from.text, reason, errors);
    }
    if (starts_like_gerber(start, got)) {
      std::fclose(input);
      return report_list_refused(work->shown_from.text, ListRefusal::gerber_file, *photoplot,
                                 errors);
    }
  }
  if (!open_photoplot(request.to, photoplot, settings.force)) {
    const int reason = errno;
    std::fclose(input);
    return report_photoplot_open_failure(work->shown_to.text, *photoplot, reason, errors);
  }
  PreviewFile *const preview = settings.preview != nullptr ? &work->preview : nullptr;
  if (preview != nullptr) {
    const int status = open_picture(work, settings, input, errors);
    if (status != exit_success) {
      discard_photoplot(photoplot);
      std::fclose(input);
      return status;
    }
    start_sink_output(&work->output, preview_tee(preview, photoplot->stream));
  } else {
    start_output(&work->output, photoplot->stream);
  }
  start_input(&work->input, input, &work->decoder);
  ListNotes notes;
  // Past the line that ends the list, a file or a pipe is read on, for the
  // text after it; a terminal is not, which would wait for what is typed.
  int status = convert_list_stream(work, settings, list_size, !is_terminal(input), &notes, errors);
  // A list written to while it was read gives no file that looks whole.
  const bool end_of_file_met = work->input.ended && !work->input.ended_by_ctrl_z &&
                               work->input.error == 0 && reads_bytes_as_stored(&work->input);
  if (status == exit_success && work->output.error == 0 &&
      list_changed(input, work->list_stamp,
                   end_of_file_met ? static_cast<std::int64_t>(input_offset(&work->input)) : -1))
    status = report_list_changed(work->shown_from.text, *photoplot, errors);
  flush_output(&work->output);
  if (settings.trace_switch == 0) flush_output(&work->trace);
  int write_error = work->output.error;
  if (preview != nullptr) {
    write_error = photoplot_write_error(*preview, write_error);
    status = finish_with_picture(work, status, write_error, errors);
  } else if (status == exit_success && write_error == 0) {
    errno = 0;
    if (!finish_photoplot(photoplot)) write_error = errno_or_eio();
  } else {
    discard_photoplot(photoplot);
  }
  std::fclose(input);
  return finish_conversion(work, settings, notes, status, write_error, errors);
}

}  // namespace

int convert_list_bytes(ConversionWorkspace *work, const ListBytes &list, const char *ap,
                       const RunSettings &settings, ByteSink photoplot, std::FILE *errors) {
  ConversionRequest &request = work->request;
  request.from[0] = request.to[0] = request.ap[0] = '\0';
  work->line[0] = work->field[0] = '\0';
  work->photoplot.via_temporary = work->photoplot.target_existed = false;
  if (std::strlen(ap) > aperture_text_limit) {
    report(errors, "field \"ap\" is too long: %llu bytes, at most %llu",
           static_cast<unsigned long long>(std::strlen(ap)),
           static_cast<unsigned long long>(aperture_text_limit));
    return exit_usage;
  }
  const int usage = check_aperture_text(ap, errors);
  if (usage != exit_success) return usage;
  std::memcpy(request.ap, ap, std::strlen(ap) + 1);
  if (settings.stop_switch < 0) return exit_success;
  // A trace asked for goes nowhere: it is the program's, for its files.
  if (settings.trace_switch == 0)
    start_sink_output(&work->trace,
                      ByteSink{[](void *, const char *, std::size_t) { return true; }, nullptr});
  show_name(list.name, &work->shown_from);
  show_name(list.photoplot_name, &work->shown_to);
  if (starts_like_gerber(list.bytes, list.size < 64 ? list.size : 64))
    return report_list_refused(work->shown_from.text, ListRefusal::gerber_file, work->photoplot,
                               errors);
  start_sink_output(&work->output, photoplot);
  start_input(&work->input, memory_source(list.bytes, list.size), &work->decoder);
  ListNotes notes;
  const int status = convert_list_stream(work, settings, static_cast<std::int64_t>(list.size), true,
                                         &notes, errors);
  write_buffered(&work->output);
  return finish_conversion(work, settings, notes, status, work->output.error, errors);
}
