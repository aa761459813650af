#include "pipeline/worker_threads.h"

#include <system_error>

void init_worker_threads(WorkerThreads *threads) { threads->started = 0; }

unsigned start_worker_threads(WorkerThreads *threads, unsigned workers, WorkerLoop loop,
                              void *context) {
  if (workers > max_workers) workers = max_workers;
  while (threads->started + 1 < workers) {
    // The one place a library call reports failure by an exception: with
    // fewer threads the conversion simply has fewer workers.
    try {
      threads->threads[threads->started] = std::thread(loop, context, threads->started + 1);
    } catch (const std::system_error &) {
      break;
    }
    ++threads->started;
  }
  return threads->started + 1;
}

void join_worker_threads(WorkerThreads *threads) {
  for (unsigned i = 0; i < threads->started; ++i) threads->threads[i].join();
  threads->started = 0;
}
