// The usage that --help prints, made from the table of options.
#pragma once

#include <cstddef>

constexpr std::size_t usage_text_size = 8192;

struct UsageText {
  char text[usage_text_size];
};

// Writes the usage into `usage`, its lines ended with CR LF like every
// line the program writes. Returns `usage->text`.
const char *compose_usage(UsageText *usage);
