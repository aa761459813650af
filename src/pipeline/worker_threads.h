// The threads of the workers after the first: each runs one loop, given
// at its start, until the loop returns. The caller's own thread is worker
// 0; a conversion of one worker starts no thread.
#pragma once

#include <thread>

// More workers than this pay nothing: each would wait for the driver to
// write what the others converted.
constexpr unsigned max_workers = 8;

using WorkerLoop = void (*)(void *context, unsigned worker);

struct WorkerThreads {
  std::thread threads[max_workers - 1];
  unsigned started;  // threads running: workers 1 to started
};

void init_worker_threads(WorkerThreads *threads);

// Starts threads running loop(context, worker) until `workers` workers
// (worker 0 included, at most max_workers) are there. Returns how many
// are: fewer when the system starts no more threads, 1 when it starts
// none.
unsigned start_worker_threads(WorkerThreads *threads, unsigned workers, WorkerLoop loop,
                              void *context);

// Waits for the loops of all threads to return.
void join_worker_threads(WorkerThreads *threads);
