/*
 * Turns each way a conversion can fail into one line on `errors`, through report, and returns
 * exit_conversion_failed so that a caller can end with the call's own result. Most messages end
 * with what became of the photoplot file, which outcome_of_failure reads from the PhotoplotFile
 * the caller passes. The point list, photoplot file or preview picture is named in each message
 * exactly as the caller gives it.
 */
#include "app/failure_messages.h"

#include <cstring>

#include "app/ending_signals.h"
#include "app/exit_status.h"
#include "app/list_messages.h"
#include "app/messages.h"

namespace {

// How a failure message ends: what became of the photoplot file.
const char *outcome_of_failure(const PhotoplotFile &photoplot) {
  // A photoplot file written without a temporary file gets no ending. With a temporary, whether
  // the target existed before picks between the two endings.
  if (!photoplot.via_temporary) return "";
  return photoplot.target_existed ? "; the photoplot file keeps its former content"
                                  : "; no photoplot file was made";
}

}  // namespace

int report_same_files(const char *from, const char *to, bool fifo, std::FILE *errors) {
  // `fifo` chooses the word in the text, "FIFO" or "file".
  report(errors, "point list \"%s\" and photoplot file \"%s\" are the same %s", from, to,
         fifo ? "FIFO" : "file");
  return exit_conversion_failed;
}

int report_list_open_failure(const char *from, int reason, std::FILE *errors) {
  // std::strerror turns the errno-style `reason` into text. This message and the one for the same
  // files carry no ending about the photoplot file.
  report(errors, "cannot open point list \"%s\": %s", from, std::strerror(reason));
  return exit_conversion_failed;
}

int report_photoplot_open_failure(const char *to, const PhotoplotFile &photoplot, int reason,
                                  std::FILE *errors) {
  // The reason text comes from photoplot_open_failure, which is given both the PhotoplotFile and
  // `reason`, not from strerror alone.
  report(errors, "cannot create photoplot file \"%s\": %s", to,
         photoplot_open_failure(photoplot, reason));
  return exit_conversion_failed;
}

int report_list_refused(const char *from, ListRefusal refusal, const PhotoplotFile &photoplot,
                        std::FILE *errors) {
  // refusal_kind fills "looks like %s" and refusal_advice the text after the colon, both taken
  // from `refusal`.
  report(errors, "point list \"%s\" looks like %s, not a list of points: %s%s", from,
         refusal_kind(refusal), refusal_advice(refusal), outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_list_read_failure(const char *from, std::uint64_t line, int reason,
                             const PhotoplotFile &photoplot, std::FILE *errors) {
  // The cast matches %llu whether std::uint64_t is unsigned long or unsigned long long.
  report(errors, "cannot read point list \"%s\" at line %llu: %s%s", from,
         static_cast<unsigned long long>(line), std::strerror(reason),
         outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_list_changed(const char *from, const PhotoplotFile &photoplot, std::FILE *errors) {
  report(errors, "point list \"%s\" changed while it was read%s", from,
         outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_faulty_list(const char *from, const ListProgress &progress, const RunSettings &settings,
                       const PhotoplotFile &photoplot, std::FILE *errors) {
  const ListFault &fault = progress.fault;
  char reason[2048];
  // describe_list_fault writes the reason into `reason`, given its size of 2048 bytes.
  describe_list_fault(fault, progress, settings, reason, sizeof reason);
  const bool whole_list = fault.kind == ListFaultKind::no_header ||
                          fault.kind == ListFaultKind::no_data_row ||
                          fault.kind == ListFaultKind::no_point;
  if (whole_list) {
    report(errors, "point list \"%s\": %s%s", from, reason, outcome_of_failure(photoplot));
  } else {
    report(errors, "point list \"%s\", line %llu: %s%s", from,
           static_cast<unsigned long long>(fault.line), reason, outcome_of_failure(photoplot));
  }
  return exit_conversion_failed;
}

int report_photoplot_write_failure(const char *to, int reason, const PhotoplotFile &photoplot,
                                   std::FILE *errors) {
  report(errors, "cannot write photoplot file \"%s\": %s%s", to, std::strerror(reason),
         outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_run_stopped(const char *to, int signal_number, const PhotoplotFile &photoplot,
                       std::FILE *errors) {
  // ending_signal_name gives, for example, "SIGINT", "SIGRTMIN+3" or, on Windows, "Ctrl-C".
  report(errors, "stopped by %s before photoplot file \"%s\" was complete%s",
         ending_signal_name(signal_number), to, outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_picture_names_a_file(const char *picture, const PhotoplotFile &photoplot,
                                std::FILE *errors) {
  report(errors, "preview picture \"%s\" names the point list or the photoplot file%s", picture,
         outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_picture_open_failure(const char *picture, const PhotoplotFile &file, int reason,
                                const PhotoplotFile &photoplot, std::FILE *errors) {
  // `file` is the picture's own PhotoplotFile and gives the reason it could not be opened, while
  // `photoplot` gives the ending.
  report(errors, "cannot create preview picture \"%s\": %s%s", picture,
         photoplot_open_failure(file, reason), outcome_of_failure(photoplot));
  return exit_conversion_failed;
}

int report_picture_write_failure(const char *picture, int reason, const PhotoplotFile &photoplot,
                                 bool photoplot_placed, std::FILE *errors) {
  // Once the photoplot file is in place, the ending says so instead of the one from
  // outcome_of_failure.
  report(errors, "cannot write preview picture \"%s\": %s%s", picture, std::strerror(reason),
         photoplot_placed ? "; the photoplot file was written" : outcome_of_failure(photoplot));
  return exit_conversion_failed;
}
