// The program's guard against signals that end it while a temporary
// photoplot file exists. It belongs to the program, not to a conversion:
// the program installs it for exactly one run and puts back what was
// there before when the run ends, so that a conversion called as a
// function (by the tests, the fuzz targets, a host of its own) changes
// nothing in its process.
//
// A signal that comes while the guard is installed removes the temporary
// file first. Then:
//  - where the signal's earlier action ends the process (the default), it
//    ends it as it would have: the same status, a core dump where the
//    signal makes one;
//  - where the earlier action is a handler that returns (a host's), that
//    handler runs, and the run stops: nothing more is written, the file is
//    never put in place, and the run fails with a line naming the signal
//    (common/run_stop.h);
//  - a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
//    always recurs with its earlier action: returning from it would only
//    fault again.
//
// On Windows, the console's Ctrl-C, Ctrl-Break and close events do the
// same through a console handler.
#pragma once

// A run has at most two temporary files at once: the photoplot file's and
// its picture's (--preview), each in a slot of its own.
constexpr int temporary_slots = 2;

// Installs the guard: on POSIX systems the handler for every signal whose
// default action ends the process and that can be caught: SIGHUP, SIGINT,
// SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, the CPU and
// file-size limits, the profiling timers, the faults and the real-time
// signals. A signal the caller set to be ignored stays ignored. SIGXFSZ
// raised by the system for a write past the file-size limit does not end
// the run: that write then fails with EFBIG and is reported like any
// failed write. Calling it while installed does nothing.
void catch_ending_signals();

// Takes the guard away: every signal gets back the action it had before
// catch_ending_signals, and no stop is pending any more.
void release_ending_signals();

// The name of signal `number` as messages show it ("SIGALRM", "SIGRTMIN+3",
// "Ctrl-C" for a Windows console's event).
const char *ending_signal_name(int number);

#ifndef _WIN32

// Holds the signals that come from outside back (`hold`) or lets them
// through, so that a temporary file is never made, nor put in place,
// without the handler knowing.
void hold_ending_signals(bool hold);

// The temporary file a signal removes in `slot` (at most
// photoplot_path_room bytes with the terminator), or none.
void remember_temporary(int slot, const char *path);
void forget_temporary(int slot);

#else

// The temporary file the console's events remove in `slot` (at most
// photoplot_path_room wide characters with the terminator), or none.
void remember_temporary(int slot, const wchar_t *path);
void forget_temporary(int slot);

#endif
