#include "pipeline/worker_threads.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// One kept thread and the loop it is given.
struct KeptThread {
  std::mutex mutex;
  std::condition_variable changed;
  WorkerLoop loop;
  void *context;
  unsigned worker;
  bool given;   // a loop is given and has not returned
  bool in_use;  // held by a WorkerThreads (under the keeper's mutex)
};

namespace {

// Every thread started, never freed: they live as long as the process.
struct Keeper {
  std::mutex mutex;
  KeptThread *threads[max_workers - 1];
  unsigned count;
};

Keeper *keeper() {
  static Keeper *const kept = new (std::nothrow) Keeper{};
  return kept;
}

void run_kept_thread(KeptThread *thread) {
  std::unique_lock<std::mutex> lock(thread->mutex);
  for (;;) {
    thread->changed.wait(lock, [thread] { return thread->given; });
    const WorkerLoop loop = thread->loop;
    void *const context = thread->context;
    const unsigned worker = thread->worker;
    lock.unlock();
    loop(context, worker);
    lock.lock();
    thread->given = false;
    thread->changed.notify_all();
  }
}

// A thread nobody holds, started anew when every kept one is held; null
// when none can be had.
KeptThread *take_thread(Keeper *kept) {
  const std::lock_guard<std::mutex> lock(kept->mutex);
  for (unsigned i = 0; i < kept->count; ++i) {
    if (!kept->threads[i]->in_use) {
      kept->threads[i]->in_use = true;
      return kept->threads[i];
    }
  }
  if (kept->count == max_workers - 1) return nullptr;
  auto *const thread = new (std::nothrow) KeptThread{};
  if (thread == nullptr) return nullptr;
  // The one place a library call reports failure by an exception: with
  // fewer threads the conversion simply has fewer workers.
  try {
    std::thread(run_kept_thread, thread).detach();
  } catch (const std::system_error &) {
    delete thread;
    return nullptr;
  }
  thread->in_use = true;
  kept->threads[kept->count++] = thread;
  return thread;
}

}  // namespace

void init_worker_threads(WorkerThreads *threads) { threads->started = 0; }

unsigned start_worker_threads(WorkerThreads *threads, unsigned workers, WorkerLoop loop,
                              void *context) {
  Keeper *const kept = keeper();
  if (workers > max_workers) workers = max_workers;
  while (kept != nullptr && threads->started + 1 < workers) {
    KeptThread *const thread = take_thread(kept);
    if (thread == nullptr) break;
    {
      const std::lock_guard<std::mutex> lock(thread->mutex);
      thread->loop = loop;
      thread->context = context;
      thread->worker = threads->started + 1;
      thread->given = true;
    }
    thread->changed.notify_all();
    threads->threads[threads->started++] = thread;
  }
  return threads->started + 1;
}

void join_worker_threads(WorkerThreads *threads) {
  Keeper *const kept = keeper();
  for (unsigned i = 0; i < threads->started; ++i) {
    KeptThread *const thread = threads->threads[i];
    {
      std::unique_lock<std::mutex> lock(thread->mutex);
      thread->changed.wait(lock, [thread] { return !thread->given; });
    }
    const std::lock_guard<std::mutex> lock(kept->mutex);
    thread->in_use = false;
  }
  threads->started = 0;
}
