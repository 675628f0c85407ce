// The product's counters: the stand-in's objects still name what they would count, but the product keeps no
// table. Every name shares one sink that nothing reads, so counting costs one relaxed atomic add. Any thread.
#include "platform/standin/counters.h"

namespace velmora::standin {

Counter& counter(std::string_view name) {
  static Counter sink{0};
  return sink;
}

std::int64_t read_counter(std::string_view name) { return 0; }

std::map<std::string, std::int64_t> counter_values() { return {}; }

bool is_gauge(std::string_view name) { return name.starts_with("live.") || name.starts_with("handlers."); }

void zero_totals() {}

}  // namespace velmora::standin
