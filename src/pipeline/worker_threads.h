// The threads of the workers after the first: each runs one loop, given
// at its start, until the loop returns. The caller's own thread is worker
// 0; a conversion of one worker starts no thread.
//
// The threads are kept once started: when a loop returns, its thread
// waits for the next loop it is given, so a process that converts many
// times (the fuzz targets, the tests) starts each thread once. They end
// with the process.
#pragma once

#include "pipeline/pipeline_tuning.h"

using WorkerLoop = void (*)(void *context, unsigned worker);

struct KeptThread;

struct WorkerThreads {
  KeptThread *threads[max_workers - 1];  // running workers 1 to started
  unsigned started;
};

void init_worker_threads(WorkerThreads *threads);

// Gives loop(context, worker) to threads, kept ones first, started anew
// when there are none, until `workers` workers (worker 0 included, at
// most max_workers) are there. Returns how many are: fewer when the system
// starts no more threads, 1 when it starts none.
unsigned start_worker_threads(WorkerThreads *threads, unsigned workers, WorkerLoop loop,
                              void *context);

// Waits for the loops of all threads to return; the threads are then kept
// for later loops.
void join_worker_threads(WorkerThreads *threads);
