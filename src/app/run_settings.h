// Build-time settings of a conversion. Nothing at run time changes them.
#pragma once

#include <cstdint>

#include "pipeline/parallel_settings.h"

struct RunSettings {
  std::int32_t trace_switch;  // 0 writes a trace of every step on standard output
  std::int32_t stop_switch;   // negative: stop after reading the argument
  std::int32_t x_column;      // field numbers in a point line, from 1
  std::int32_t y_column;
  std::int32_t third_column;  // only traced
  ParallelSettings parallel = usual_parallel_settings;
};

inline constexpr RunSettings shipped_settings{-1, 0, 1, 2, 3};
