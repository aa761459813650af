#include "app/ending_signals.h"

#ifndef _WIN32

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app/photoplot_file.h"

namespace {

// Signal numbers stay below this on the systems we build for (65 on Linux).
constexpr int signal_room = 128;

// Asynchronous signals, which may be held back while the temporary file is
// made.
constexpr int signals_from_outside[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM, SIGUSR1,
    SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef __linux__
    SIGPOLL, SIGPWR,  SIGSTKFLT,
#endif
};

// Faults of the running code. They are never held back: a fault while
// held would end the process at once.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

char pending_temporary[photoplot_path_room];
volatile sig_atomic_t temporary_pending = 0;
// What each caught signal did before, restored to end the process with it.
struct sigaction previous_action[signal_room];
bool signals_caught = false;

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

// Removes the temporary file, gives the signal back its former action and
// raises it again: blocked while this handler runs, it takes that action
// as the handler returns (a fault recurs at once, with that action).
void remove_temporary_and_end(int number, siginfo_t *info, void *) {
  if (from_the_file_size_limit(number, info)) return;
  if (temporary_pending != 0) unlink(pending_temporary);
  temporary_pending = 0;
  sigaction(number, &previous_action[number], nullptr);
  raise(number);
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
  // call returns).
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

}  // namespace

void catch_ending_signals() {
  if (signals_caught) return;
  signals_caught = true;
  for (const int number : signals_from_outside) catch_signal(number);
  for (const int number : fault_signals) catch_signal(number);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) catch_signal(number);
#endif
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

void remember_temporary(const char *path) {
  std::memcpy(pending_temporary, path, std::strlen(path) + 1);
  temporary_pending = 1;
}

void forget_temporary() { temporary_pending = 0; }

#endif
