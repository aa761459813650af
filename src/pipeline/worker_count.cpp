#include "pipeline/worker_count.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

#include <bit>
#include <cstdint>
#include <thread>

#include "pipeline/pipeline_tuning.h"

namespace {

// The processors the system lets this process use: fewer than it has when
// the process is pinned (taskset, a container's cpuset, start /affinity).
unsigned usable_processors() {
#if defined(_WIN32)
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0 &&
      process_mask != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count != 0 ? count : 1;
}

}  // namespace

unsigned usable_workers(unsigned cap) {
  unsigned workers = usable_processors();
  if (cap != 0 && workers > cap) workers = cap;
  return workers < max_workers ? workers : max_workers;
}
