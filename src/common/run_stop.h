// A request from outside that the run stop: the number of the signal that
// asked it, or 0.
//
// Only the program's own signal handler sets it, and only while the
// program's guard is installed (app/ending_signals.h): a conversion
// called as a function, in a process with handlers of its own, never sees
// it set. It is set when a signal comes whose earlier action is a handler
// that returns, so that the process goes on; the run then must not go on
// as if nothing happened. Its photoplot temporary is already removed, so
// nothing more is written (output/output_stream.cpp), a read the signal
// broke into is not taken up again (input/block_read.h), and the file is
// never put in place.
#pragma once

#include <csignal>

inline volatile std::sig_atomic_t run_stop_signal = 0;

inline bool run_stop_requested() { return run_stop_signal != 0; }
