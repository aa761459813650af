#include <cstdio>

#include "app/command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
  // Standard output carries CR LF already; text mode would double the CR.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return run_command_line(argc, argv, stdout, stderr);
}
