// The command line: options, then the one argument "FROM TO AP" or the
// three words FROM TO AP.
//
//   xy2gerber [OPTION]... "FROM TO AP"
//   xy2gerber [OPTION]... FROM TO AP
//
// An option is --name, or --name VALUE / --name=VALUE for those that take
// a value; "--" ends the options. Options override the shipped settings
// for one run; option_table.h lists them.
#pragma once

#include <cstdio>

#include "app/run_settings.h"

enum class CommandKind { convert, help, version, usage_error };

struct Command {
  CommandKind kind;
  const char *argument;  // "FROM TO AP", for convert in one argument
  // FROM, TO and AP as three words, each exactly as given; null when the
  // command has the one argument.
  const char *from = nullptr;
  const char *to = nullptr;
  const char *ap = nullptr;
  RunSettings settings;  // the shipped ones with the options applied
};

// Reads the command line (`argv` holds `argc` UTF-8 strings, the program
// name first). A usage error has been told in one line on `errors`.
Command parse_command_line(int argc, const char *const *argv, std::FILE *errors);
