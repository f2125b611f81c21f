// How many cores this process may run on: those of its CPU affinity (a
// process started under taskset sees only its own), at least one.
#pragma once

#include <sched.h>

#include <cstddef>
#include <thread>

namespace zb::dos {

inline size_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<size_t>(n);
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

}  // namespace zb::dos
