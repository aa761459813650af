// The command line: options, then the one argument "FROM TO AP".
//
//   xy2gerber [OPTION]... "FROM TO AP"
//
// An option is --name, or --name VALUE / --name=VALUE for those that take
// a value; "--" ends the options. Options override the shipped settings
// for one run:
//   --columns X,Y[,T]  field numbers of X, Y and the third value (1,2,3)
//   --skip N           the first N lines are skipped, whatever they hold
//   --comments CHARS   a line whose first non-blank character is one of
//                      CHARS is skipped
//   --strict           an X or Y field without a number fails the run
//   --units mm|in|mil  the unit of X and Y
//   --x2               the current form of the format
#pragma once

#include <cstdio>

#include "app/run_settings.h"

enum class CommandKind { convert, help, version, usage_error };

struct Command {
  CommandKind kind;
  const char *argument;  // "FROM TO AP", for convert
  RunSettings settings;  // the shipped ones with the options applied
};

// Reads the command line (`argv` holds `argc` UTF-8 strings, the program
// name first). A usage error has been told in one line on `errors`.
Command parse_command_line(int argc, const char *const *argv, std::FILE *errors);
