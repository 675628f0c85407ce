// Threads the floors start (raisers, pacers, the heap sampler's peers), joined together on request. Raising
// threads never touch JavaScript; only the thread-safe functions they feed do. Any thread.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora::bench {

void start_thread(std::function<void()> body);
void join_threads();  // every thread started so far; blocks the calling thread

// Nanoseconds of CLOCK_MONOTONIC, the clock of process.hrtime in Node.js.
double monotonic_ns();

// Waits (sleeping while far off, spinning close to it) until monotonic_ns() reaches `deadline`.
void wait_until_ns(double deadline);

}  // namespace velmora::bench
