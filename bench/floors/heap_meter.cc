/*
 * Reads glibc's allocator totals on demand and, between start and stop, lets a polling thread keep
 * the highest reading.
 */
#include "heap_meter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace velmora::bench {
namespace {

struct Sampler {
  std::atomic<bool> running{false};
  std::atomic<double> peak{0};
  std::thread thread;
};

Sampler& sampler() {
  static auto* instance = new Sampler;
  return *instance;
}

}  // namespace

double heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void start_heap_sampler(int interval_us) {
  Sampler& s = sampler();
  // A second start while sampling is running changes nothing.
  if (s.running.exchange(true)) return;
  // Seeded before the thread starts, so the peak covers the starting level.
  s.peak.store(heap_in_use());
  s.thread = std::thread([&s, interval_us] {
    while (s.running.load()) {
      s.peak.store(std::max(s.peak.load(), heap_in_use()));
      std::this_thread::sleep_for(std::chrono::microseconds(interval_us));
    }
  });
}

double stop_heap_sampler() {
  Sampler& s = sampler();
  if (!s.running.exchange(false)) return 0;
  s.thread.join();
  // One more reading after the join catches growth since the last sample.
  return std::max(s.peak.load(), heap_in_use());
}

}  // namespace velmora::bench
