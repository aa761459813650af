// Signals that end the process while a temporary photoplot file exists
// remove it first, then end the process as they would have (the same
// status, a core dump where the signal makes one). POSIX systems only; on
// Windows the console's Ctrl-C handler does the same.
#pragma once

#ifndef _WIN32

// Installs the handler for every signal whose default action ends the
// process and that can be caught: SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, the CPU and file-size limits, the
// profiling timers, the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS) and the real-time signals. A signal the caller set to
// be ignored stays ignored. SIGXFSZ raised by the system for a write past
// the file-size limit does not end the run: that write then fails with
// EFBIG and is reported like any failed write. Calling it again does
// nothing.
void catch_ending_signals();

// Holds the signals that come from outside back (`hold`) or lets them
// through, so that a temporary file is never made without the handler
// knowing its name.
void hold_ending_signals(bool hold);

// The temporary file a signal removes (at most photoplot_path_room bytes
// with the terminator), or none.
void remember_temporary(const char *path);
void forget_temporary();

#endif
