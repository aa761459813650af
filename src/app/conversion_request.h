// The one argument "FROM TO AP": the point list's path, the photoplot
// file's path and the aperture diameter as written.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr std::size_t path_buffer_size = 1024;  // 1023 characters and the terminator
constexpr std::size_t aperture_buffer_size = 256;
constexpr std::size_t aperture_text_limit = 250;  // "D10C," and the text fit 256 bytes

struct ConversionRequest {
  char from[path_buffer_size];
  char to[path_buffer_size];
  char ap[aperture_buffer_size];
};

// Splits `argument` into `request`. Returns exit_success, or exit_usage
// with the reason told in one line on `errors`.
int split_argument(const char *argument, ConversionRequest *request, std::FILE *errors);

// The three words FROM, TO and AP into `request`, each exactly as given.
// Returns exit_success, or exit_usage with the reason told on `errors`.
int take_request_words(const char *from, const char *to, const char *ap, ConversionRequest *request,
                       std::FILE *errors);

// Whether `ap` is an aperture diameter as the argument writes one: returns
// exit_success, or exit_usage with the reason told on `errors`.
int check_aperture_text(const char *ap, std::FILE *errors);
