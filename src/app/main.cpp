#include <cstdio>

#include "app/command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <memory>
#include <new>

// The wide-character entry (linked with -municode): Windows hands over the
// command line in UTF-16, so every character of a path arrives, whatever the
// ANSI code page. The program works in UTF-8 throughout; file names go back
// to UTF-16 only when files are opened.
int wmain(int argc, wchar_t **wide_argv) {
  // Standard output carries CR LF already; text mode would double the CR.
  _setmode(_fileno(stdout), _O_BINARY);
  const int count = argc < 0 ? 0 : argc;
  const std::size_t slots = static_cast<std::size_t>(count) + 1;
  const std::unique_ptr<char *[]> argv(new (std::nothrow) char *[slots]);
  const std::unique_ptr<std::unique_ptr<char[]>[]> texts(new (std::nothrow)
                                                             std::unique_ptr<char[]>[slots]);
  if (!argv || !texts) return 1;
  for (int i = 0; i < count; ++i) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide_argv[i], -1, nullptr, 0, nullptr, nullptr);
    texts[i].reset(new (std::nothrow) char[size > 0 ? static_cast<std::size_t>(size) : 1]);
    if (!texts[i]) return 1;
    texts[i][0] = '\0';
    if (size > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide_argv[i], -1, texts[i].get(), size, nullptr, nullptr);
    argv[i] = texts[i].get();
  }
  argv[count] = nullptr;
  return run_program(count, argv.get(), stdout, stderr);
}

#else

int main(int argc, char **argv) { return run_program(argc, argv, stdout, stderr); }

#endif
