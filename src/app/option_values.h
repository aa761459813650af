// What each option does to the settings. Each takes the option's value
// ("" for an option without one) and returns false when the value is not
// one the option takes.
#pragma once

#include "app/run_settings.h"

bool apply_columns(const char *value, RunSettings *settings);
bool apply_skip(const char *value, RunSettings *settings);
bool apply_comments(const char *value, RunSettings *settings);
bool apply_strict(const char *value, RunSettings *settings);
bool apply_units(const char *value, RunSettings *settings);
bool apply_x2(const char *value, RunSettings *settings);
bool apply_table(const char *value, RunSettings *settings);
bool apply_separator(const char *value, RunSettings *settings);
bool apply_side(const char *value, RunSettings *settings);
bool apply_sizes(const char *value, RunSettings *settings);
bool apply_offset(const char *value, RunSettings *settings);
bool apply_scale(const char *value, RunSettings *settings);
bool apply_components(const char *value, RunSettings *settings);
bool apply_copper_layers(const char *value, RunSettings *settings);
bool apply_bottom_x(const char *value, RunSettings *settings);
bool apply_bottom_rotation(const char *value, RunSettings *settings);
bool apply_summary(const char *value, RunSettings *settings);
bool apply_quiet(const char *value, RunSettings *settings);
bool apply_force(const char *value, RunSettings *settings);
bool apply_side_column(const char *value, RunSettings *settings);
bool apply_preview(const char *value, RunSettings *settings);
