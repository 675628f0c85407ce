/*
 * Keeps started threads in one process-wide list behind a mutex until a join empties it, and paces
 * callers against the monotonic clock.
 */
#include "bench_threads.h"

#include <time.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::bench {
namespace {

struct Threads {
  std::mutex lock;
  std::vector<std::thread> running;
};

Threads& threads() {
  // Never deleted, because destroying a std::thread that is still joinable at exit would terminate
  // the process.
  static auto* instance = new Threads;
  return *instance;
}

}  // namespace

void start_thread(std::function<void()> body) {
  std::lock_guard guard(threads().lock);
  threads().running.emplace_back(std::move(body));
}

void join_threads() {
  std::vector<std::thread> joining;
  {
    // Only the swap holds the lock, so a thread being joined can still call start_thread without a
    // deadlock.
    std::lock_guard guard(threads().lock);
    joining.swap(threads().running);
  }
  for (auto& thread : joining) thread.join();
}

double monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void wait_until_ns(double deadline) {
  for (;;) {
    const double left = deadline - monotonic_ns();
    if (left <= 0) return;
    // With 500 µs left it sleeps and looks again; with 250 µs left it spins, since a sleep can
    // overshoot.
    if (left > 300e3) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace velmora::bench
