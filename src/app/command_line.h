// The process entry's work: the command line to an exit status.
#pragma once

#include <cstdio>

// `argv` holds `argc` UTF-8 strings, the program name first. Usage and
// version go to `out`, failures to `errors`.
int run_command_line(int argc, const char *const *argv, std::FILE *out, std::FILE *errors);

// The program's run: run_command_line with the program's signal guard
// installed for exactly this run (app/ending_signals.h), and every
// signal's earlier action put back when it ends.
int run_program(int argc, const char *const *argv, std::FILE *out, std::FILE *errors);
