// Named counters of the stand-in runtime: calls of each operation, activations, waits, live objects and strings,
// over-releases. Tests read them to see what the system did and what it left alive. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace velmora::standin {

using Counter = std::atomic<std::int64_t>;

// The counter of that name, made at zero on first use. It lives as long as the process, so a caller may keep
// the reference.
Counter& counter(std::string_view name);

inline void count(std::string_view name, std::int64_t delta = 1) {
  counter(name).fetch_add(delta, std::memory_order_relaxed);
}

// The value of a counter; a name never used reads 0 (and is not created).
std::int64_t read_counter(std::string_view name);

std::map<std::string, std::int64_t> counter_values();

// Gauges say what exists now ("live." and "handlers." names); every other counter is a total since the last reset.
bool is_gauge(std::string_view name);

// Zeroes the totals and leaves the gauges: an object made before a reset and released after it must not drive
// its gauge below zero.
void zero_totals();

}  // namespace velmora::standin
