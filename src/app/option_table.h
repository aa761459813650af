// The options, described once. The parser looks them up here, and the
// usage that --help prints is made from the same rows, in their order.
// The manual page and the bash completion name the same options; a test
// holds them to this table.
#pragma once

#include "app/option_values.h"
#include "app/run_settings.h"

// Where the usage lists an option: with the options for every list, or
// with those for tables.
enum class UsageGroup { every_list, table };

struct OptionRow {
  const char *name;          // without the leading "--"
  const char *placeholder;   // the value as the usage names it; null: the option takes none
  const char *value_wanted;  // what the value must be, told when it is missing or refused
  // Null where the parser does not look the row up: --help and --version,
  // which it answers before any other option, and an option's second row,
  // which only describes it again for another group.
  bool (*apply)(const char *value, RunSettings *settings);
  UsageGroup group;
  // The usage's description, its lines split at '\n'. Null: the option is
  // named on the line of the row before, whose description tells of both.
  const char *help;
  // The value is given only after "=" (--summary=json), and may be left out.
  bool value_optional = false;
};

inline constexpr OptionRow option_rows[] = {
    {.name = "columns",
     .placeholder = "X,Y[,T]",
     .value_wanted = "two or three different field numbers from 1, such as 4,5, or with --table "
                     "two column names, such as \"Mid X,Mid Y\"",
     .apply = apply_columns,
     .group = UsageGroup::every_list,
     .help = "field numbers of X, Y and the third value, from 1\n"
             "(default 1,2,3)"},
    {.name = "skip",
     .placeholder = "N",
     .value_wanted = "a number of lines",
     .apply = apply_skip,
     .group = UsageGroup::every_list,
     .help = "skip the first N lines, whatever they hold; with\n"
             "--table the header is looked for after them (a\n"
             "units line among them still gives the unit)"},
    {.name = "comments",
     .placeholder = "CHARS",
     .value_wanted = "printable characters that are no digit, sign, point or blank",
     .apply = apply_comments,
     .group = UsageGroup::every_list,
     .help = "skip lines whose first non-blank character is one\n"
             "of CHARS; they do not end the list"},
    {.name = "strict",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_strict,
     .group = UsageGroup::every_list,
     .help = "an X or Y field without a number at its start stops\n"
             "the conversion instead of reading as 0"},
    {.name = "units",
     .placeholder = "mm|in|mil",
     .value_wanted = "mm, in or mil",
     .apply = apply_units,
     .group = UsageGroup::every_list,
     .help = "the unit of X and Y (default mm)"},
    {.name = "x2",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_x2,
     .group = UsageGroup::every_list,
     .help = "write the current form of the Gerber format (6\n"
             "decimals, attributes, M02*) instead of the legacy\n"
             "default: the one today's viewers and fabs expect"},
    {.name = "sizes",
     .placeholder = "COLUMN",
     .value_wanted = "a field number from 1 or, with --table, a column name",
     .apply = apply_sizes,
     .group = UsageGroup::every_list,
     .help = "a diameter for each point from field COLUMN (or, with\n"
             "--table, the column of that name), in the list's\n"
             "unit; one aperture per diameter, AP where it is empty"},
    {.name = "offset",
     .placeholder = "DX,DY",
     .value_wanted = "DX,DY: two decimal numbers in the list's unit, such as -100,50.8",
     .apply = apply_offset,
     .group = UsageGroup::every_list,
     .help = "add DX and DY (in the list's unit) to every point,\n"
             "exactly, before rounding (halves toward +infinity)"},
    {.name = "scale",
     .placeholder = "SX[,SY]",
     .value_wanted = "one or two factors above 0 with at most 4 whole digits and 9 decimals, "
                     "such as 1.0002 or 0.9998,1.0003",
     .apply = apply_scale,
     .group = UsageGroup::every_list,
     .help = "multiply every X by SX and Y by SY (SY = SX when\n"
             "not given), after the offset, exactly, for film or\n"
             "stencil shrinkage"},
    {.name = "summary",
     .placeholder = "json",
     .value_wanted = "nothing, or =json",
     .apply = apply_summary,
     .group = UsageGroup::every_list,
     .help = "after the conversion, one line on standard error:\n"
             "points written, lines passed over, unit, extent;\n"
             "=json: one JSON object, the warnings in it",
     .value_optional = true},
    {.name = "quiet",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_quiet,
     .group = UsageGroup::every_list,
     .help = "no warnings (errors are always reported)"},
    {.name = "force",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_force,
     .group = UsageGroup::every_list,
     .help = "replace TO even when it exists and is no Gerber\n"
             "file (without it such a file is kept: FROM and TO\n"
             "swapped, or a slip)"},
    {.name = "preview",
     .placeholder = "FILE",
     .value_wanted = "the name of an SVG file to write (not standard output, which may be the "
                     "photoplot file's)",
     .apply = apply_preview,
     .group = UsageGroup::every_list,
     .help = "also write FILE, an SVG picture of the photoplot\n"
             "file: every flash, the extent, the origin, and on a\n"
             "component layer the designators; made and replaced\n"
             "like TO"},
    {.name = "help",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = nullptr,
     .group = UsageGroup::every_list,
     .help = "this text, or the version"},
    {.name = "version",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = nullptr,
     .group = UsageGroup::every_list,
     .help = nullptr},
    {.name = "table",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_table,
     .group = UsageGroup::table,
     .help = "read FROM as a table: X and Y found by the header's\n"
             "names (PosX, Mid X, Center-X(mm), Ref X, X, ...),\n"
             "lines before the header passed over"},
    {.name = "columns",
     .placeholder = "NAME,NAME",
     .value_wanted = nullptr,
     .apply = nullptr,
     .group = UsageGroup::table,
     .help = "X and Y by the header's names instead"},
    {.name = "separator",
     .placeholder = "S",
     .value_wanted = "one of , ; tab blanks",
     .apply = apply_separator,
     .group = UsageGroup::table,
     .help = ", ; tab or blanks (default: what the header uses)"},
    {.name = "side",
     .placeholder = "top|bottom",
     .value_wanted = "top or bottom",
     .apply = apply_side,
     .group = UsageGroup::table,
     .help = "only the rows of that side (Side, Layer, TB column)"},
    {.name = "side-column",
     .placeholder = "NAME",
     .value_wanted = "the name of a column of the header",
     .apply = apply_side_column,
     .group = UsageGroup::table,
     .help = "the column of the side, by its name in the header\n"
             "(else a side name, or the one column whose values\n"
             "are all top and bottom)"},
    {.name = "components",
     .placeholder = nullptr,
     .value_wanted = nullptr,
     .apply = apply_components,
     .group = UsageGroup::table,
     .help = "write a component layer of that side: every part's\n"
             "position with its designator, rotation, value and\n"
             "footprint as attributes (current form, needs --side)"},
    {.name = "copper-layers",
     .placeholder = "N",
     .value_wanted = "the number of copper layers, 2 to 99",
     .apply = apply_copper_layers,
     .group = UsageGroup::table,
     .help = "the board's copper layers, for a bottom component layer"},
    {.name = "bottom-x",
     .placeholder = "as-is|negated",
     .value_wanted = "as-is or negated",
     .apply = apply_bottom_x,
     .group = UsageGroup::table,
     .help = "how the file gives bottom parts' X"},
    {.name = "bottom-rotation",
     .placeholder = "as-is|180-plus|180-minus",
     .value_wanted = "as-is, 180-plus or 180-minus",
     .apply = apply_bottom_rotation,
     .group = UsageGroup::table,
     .help = "and their rotation"},
};
