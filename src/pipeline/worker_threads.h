// Threads that each run one job a round and sleep in between. The caller's
// own thread is worker 0 of every round: it runs its share between
// begin_round and end_round, so a round of one worker starts no thread.
// A job no thread has begun when the caller is done with its own (its
// thread is not yet awake, or the system runs something else on its
// processor) is run by the caller: a thread that is slow to wake does not
// hold the round up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A block split into more parts than this pays nothing: each part would be
// shorter than the time it takes to wake a thread for it.
constexpr unsigned max_workers = 8;

// What a thread does in a round: job(context, worker), for its own worker
// number from 1 on.
using WorkerJob = void (*)(void *context, unsigned worker);

enum class JobState {
  given,    // nobody has begun it
  running,  // a thread, or the caller, runs it
  done,
};

enum class RoundState {
  idle,      // no round: the threads sleep, the caller owns everything
  working,   // a round runs: each worker of it owns its part
  quitting,  // the threads end
};

struct WorkerThreads {
  std::mutex mutex;
  std::condition_variable round_given;  // the threads sleep on it
  std::condition_variable round_done;   // the caller sleeps on it
  std::thread threads[max_workers - 1];
  unsigned started;  // threads running: workers 1 to started
  RoundState state;
  std::uint64_t round;  // rounds given so far
  unsigned workers;     // workers of the current round, worker 0 included
  unsigned busy;        // jobs of the current round not yet done
  JobState jobs[max_workers];
  WorkerJob job;
  void *context;
};

// Prepares the threads' record; starts no thread.
void init_worker_threads(WorkerThreads *threads, WorkerJob job, void *context);

// Starts threads until `workers` workers (worker 0 included, at most
// max_workers) can share a round. Returns how many can: fewer when the
// system starts no more threads, 1 when it starts none.
unsigned start_worker_threads(WorkerThreads *threads, unsigned workers);

// Wakes workers 1 to `workers` - 1 for a round. The caller then runs worker
// 0's job itself and calls end_round.
void begin_round(WorkerThreads *threads, unsigned workers);

// Runs the jobs no thread has begun, then sleeps until the others are
// done.
void end_round(WorkerThreads *threads);

// Ends the threads; between rounds only.
void stop_worker_threads(WorkerThreads *threads);
