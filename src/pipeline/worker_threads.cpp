#include "pipeline/worker_threads.h"

#include <system_error>

namespace {

void run_worker(WorkerThreads *threads, unsigned worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(threads->mutex);
      threads->round_given.wait(lock, [threads, seen] {
        return threads->state == RoundState::quitting ||
               (threads->state == RoundState::working && threads->round != seen);
      });
      if (threads->state == RoundState::quitting) return;
      seen = threads->round;
      if (worker >= threads->workers) continue;  // not in this round
    }
    threads->job(threads->context, worker);
    bool last;
    {
      const std::lock_guard<std::mutex> lock(threads->mutex);
      last = --threads->busy == 0;
      if (last) threads->state = RoundState::idle;
    }
    if (last) threads->round_done.notify_one();
  }
}

}  // namespace

void init_worker_threads(WorkerThreads *threads, WorkerJob job, void *context) {
  threads->started = 0;
  threads->state = RoundState::idle;
  threads->round = 0;
  threads->workers = 1;
  threads->busy = 0;
  threads->job = job;
  threads->context = context;
}

unsigned start_worker_threads(WorkerThreads *threads, unsigned workers) {
  if (workers > max_workers) workers = max_workers;
  while (threads->started + 1 < workers) {
    // The one place a library call reports failure by an exception: with
    // fewer threads the conversion simply has fewer workers.
    try {
      threads->threads[threads->started] =
          std::thread(run_worker, threads, threads->started + 1);
    } catch (const std::system_error &) {
      break;
    }
    ++threads->started;
  }
  return threads->started + 1;
}

void begin_round(WorkerThreads *threads, unsigned workers) {
  if (workers <= 1) return;
  {
    const std::lock_guard<std::mutex> lock(threads->mutex);
    threads->workers = workers;
    threads->busy = workers - 1;
    threads->state = RoundState::working;
    ++threads->round;
  }
  threads->round_given.notify_all();
}

bool end_round(WorkerThreads *threads) {
  std::unique_lock<std::mutex> lock(threads->mutex);
  const bool waited = threads->state == RoundState::working;
  threads->round_done.wait(lock, [threads] { return threads->state == RoundState::idle; });
  return waited;
}

void stop_worker_threads(WorkerThreads *threads) {
  if (threads->started == 0) return;
  {
    const std::lock_guard<std::mutex> lock(threads->mutex);
    threads->state = RoundState::quitting;
  }
  threads->round_given.notify_all();
  for (unsigned i = 0; i < threads->started; ++i) threads->threads[i].join();
  threads->started = 0;
  threads->state = RoundState::idle;
}
