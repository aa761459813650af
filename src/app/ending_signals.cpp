#include "app/ending_signals.h"

#include <csignal>
#include <cstdio>

#include "common/run_stop.h"

#ifndef _WIN32

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app/path_room.h"

namespace {

// Signal numbers stay below this on the systems we build for (65 on Linux).
constexpr int signal_room = 128;

// Asynchronous signals, which may be held back while the temporary file is
// made or put in place.
constexpr int signals_from_outside[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE,   SIGALRM,
    SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef __linux__
    SIGPOLL, SIGPWR,  SIGSTKFLT,
#endif
};

// Faults of the running code. They are never held back: a fault while
// held would end the process at once.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

char pending_temporary[temporary_slots][photoplot_path_room];
volatile sig_atomic_t temporary_pending[temporary_slots] = {};
// What each caught signal did before: put back when the guard goes, and
// the action a signal takes on once its temporary file is removed.
struct sigaction previous_action[signal_room];
bool caught[signal_room];
bool guard_installed = false;

bool is_fault(int number) {
  for (const int fault : fault_signals)
    if (fault == number) return true;
  return false;
}

// SIGXFSZ from the kernel for a write past the file-size limit: Linux
// sends it as from the process itself, other systems with a kernel code.
bool from_the_file_size_limit(int number, const siginfo_t *info) {
  if (number != SIGXFSZ || info == nullptr) return false;
  if (info->si_code == SI_USER) return info->si_pid == getpid();
  return info->si_code > 0
#ifdef SI_KERNEL
         || info->si_code == SI_KERNEL
#endif
      ;
}

// Removes the temporary file, then goes on as the signal did before. An
// earlier action that ends the process (SIG_DFL), or any action of a
// fault, is given back and the signal raised again: blocked while this
// handler runs, it takes that action as the handler returns. An earlier
// handler of the host's is called, and the run told to stop.
void remove_temporary_and_end(int number, siginfo_t *info, void *context) {
  if (from_the_file_size_limit(number, info)) return;
  for (int slot = 0; slot < temporary_slots; ++slot) {
    if (temporary_pending[slot] != 0) unlink(pending_temporary[slot]);
    temporary_pending[slot] = 0;
  }
  const struct sigaction &before = previous_action[number];
  if (before.sa_handler == SIG_DFL || is_fault(number)) {
    sigaction(number, &before, nullptr);
    raise(number);
    return;
  }
  run_stop_signal = number;
  if ((before.sa_flags & SA_SIGINFO) != 0)
    before.sa_sigaction(number, info, context);
  else
    before.sa_handler(number);
}

void catch_signal(int number) {
  if (number <= 0 || number >= signal_room) return;
  struct sigaction previous;
  if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  previous_action[number] = previous;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = remove_temporary_and_end;
  // No SA_RESTART: a read the signal breaks into must not go on before
  // the handler has run (the thread sanitizer runs handlers only once the
  // call returns), and must end once the run is to stop.
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(number, &action, nullptr) == 0) caught[number] = true;
}

}  // namespace

void catch_ending_signals() {
  if (guard_installed) return;
  guard_installed = true;
  run_stop_signal = 0;
  for (const int number : signals_from_outside) catch_signal(number);
  for (const int number : fault_signals) catch_signal(number);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) catch_signal(number);
#endif
}

void release_ending_signals() {
  if (!guard_installed) return;
  for (int number = 1; number < signal_room; ++number) {
    if (!caught[number]) continue;
    sigaction(number, &previous_action[number], nullptr);
    caught[number] = false;
  }
  for (auto &pending : temporary_pending) pending = 0;
  run_stop_signal = 0;
  guard_installed = false;
}

void hold_ending_signals(bool hold) {
  // The caller's own mask comes back as it was.
  static sigset_t mask_before;
  if (!hold) {
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    return;
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : signals_from_outside) sigaddset(&signals, number);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&signals, number);
#endif
  sigprocmask(SIG_BLOCK, &signals, &mask_before);
}

void remember_temporary(int slot, const char *path) {
  std::memcpy(pending_temporary[slot], path, std::strlen(path) + 1);
  temporary_pending[slot] = 1;
}

void forget_temporary(int slot) { temporary_pending[slot] = 0; }

const char *ending_signal_name(int number) {
  switch (number) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGTERM:
      return "SIGTERM";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGALRM:
      return "SIGALRM";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGXCPU:
      return "SIGXCPU";
    case SIGXFSZ:
      return "SIGXFSZ";
    case SIGVTALRM:
      return "SIGVTALRM";
    case SIGPROF:
      return "SIGPROF";
#ifdef __linux__
    case SIGPOLL:
      return "SIGPOLL";
    case SIGPWR:
      return "SIGPWR";
    case SIGSTKFLT:
      return "SIGSTKFLT";
#endif
    default:
      break;
  }
  static char text[24];
#ifdef SIGRTMIN
  if (number >= SIGRTMIN && number <= SIGRTMAX) {
    std::snprintf(text, sizeof text, "SIGRTMIN+%d", number - SIGRTMIN);
    return text;
  }
#endif
  std::snprintf(text, sizeof text, "signal %d", number);
  return text;
}

#else

#include <windows.h>

#include <cwchar>

#include "app/path_room.h"

namespace {

// Ctrl-C, Ctrl-Break or the console's closing removes the temporary file
// before the process ends: it is opened with delete sharing, so the
// removal takes effect as the process closes it.
wchar_t pending_temporary[temporary_slots][photoplot_path_room];
volatile LONG temporary_pending[temporary_slots] = {};

// The event is also recorded as a stop: a handler of the host's, called
// after this one, may keep the process going, and the run must then end
// without putting the file in place.
BOOL WINAPI remove_temporary_and_end(DWORD event) {
  for (int slot = 0; slot < temporary_slots; ++slot) {
    if (temporary_pending[slot] != 0) DeleteFileW(pending_temporary[slot]);
    temporary_pending[slot] = 0;
  }
  run_stop_signal = event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
  return FALSE;  // and on to the next handler, by default one that ends the process
}

}  // namespace

void catch_ending_signals() {
  run_stop_signal = 0;
  for (auto &pending : temporary_pending) pending = 0;
  SetConsoleCtrlHandler(remove_temporary_and_end, TRUE);
}

void release_ending_signals() {
  SetConsoleCtrlHandler(remove_temporary_and_end, FALSE);
  for (auto &pending : temporary_pending) pending = 0;
  run_stop_signal = 0;
}

void remember_temporary(int slot, const wchar_t *path) {
  std::wcscpy(pending_temporary[slot], path);
  temporary_pending[slot] = 1;
}

void forget_temporary(int slot) { temporary_pending[slot] = 0; }

// The console's events, as the guard records them: Ctrl-C as SIGINT,
// Ctrl-Break as SIGBREAK, closing the console, logging off or shutting
// down as SIGTERM.
const char *ending_signal_name(int number) {
  switch (number) {
    case SIGINT:
      return "Ctrl-C";
    case SIGBREAK:
      return "Ctrl-Break";
    default:
      return "the console's closing";
  }
}

#endif
