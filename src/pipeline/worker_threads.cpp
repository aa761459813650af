#include "pipeline/worker_threads.h"

#include <system_error>

namespace {

// Runs job `worker`, which the caller has marked running; returns whether
// it was the round's last.
bool run_job(WorkerThreads *threads, unsigned worker) {
  threads->job(threads->context, worker);
  const std::lock_guard<std::mutex> lock(threads->mutex);
  threads->jobs[worker] = JobState::done;
  const bool last = --threads->busy == 0;
  if (last) threads->state = RoundState::idle;
  return last;
}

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
      // Not in this round, or the caller has taken the job over.
      if (worker >= threads->workers || threads->jobs[worker] != JobState::given) continue;
      threads->jobs[worker] = JobState::running;
    }
    if (run_job(threads, worker)) threads->round_done.notify_one();
  }
}

}  // namespace

void init_worker_threads(WorkerThreads *threads, WorkerJob job, void *context) {
  threads->started = 0;
  threads->state = RoundState::idle;
  threads->round = 0;
  threads->workers = 1;
  threads->busy = 0;
  for (JobState &state : threads->jobs) state = JobState::done;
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
    for (unsigned i = 1; i < workers; ++i) threads->jobs[i] = JobState::given;
    threads->state = RoundState::working;
    ++threads->round;
  }
  threads->round_given.notify_all();
}

void end_round(WorkerThreads *threads) {
  std::unique_lock<std::mutex> lock(threads->mutex);
  for (unsigned i = 1; i < threads->workers && threads->state == RoundState::working; ++i) {
    if (threads->jobs[i] != JobState::given) continue;
    threads->jobs[i] = JobState::running;
    lock.unlock();
    run_job(threads, i);
    lock.lock();
  }
  threads->round_done.wait(lock, [threads] { return threads->state == RoundState::idle; });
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
