#include "platform/standin/counters.h"

#include <memory>
#include <mutex>

namespace velmora::standin {
namespace {

struct CounterTable {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Counter>, std::less<>> counters;
};

// Never destroyed: objects released during process exit still count.
CounterTable& table() {
  static auto* instance = new CounterTable;
  return *instance;
}

}  // namespace

Counter& counter(std::string_view name) {
  CounterTable& t = table();
  std::lock_guard lock(t.mutex);
  auto found = t.counters.find(name);
  if (found == t.counters.end()) {
    found = t.counters.emplace(std::string(name), std::make_unique<Counter>(0)).first;
  }
  return *found->second;
}

std::int64_t read_counter(std::string_view name) {
  CounterTable& t = table();
  std::lock_guard lock(t.mutex);
  auto found = t.counters.find(name);
  return found == t.counters.end() ? 0 : found->second->load();
}

std::map<std::string, std::int64_t> counter_values() {
  CounterTable& t = table();
  std::lock_guard lock(t.mutex);
  std::map<std::string, std::int64_t> values;
  for (const auto& [name, value] : t.counters) values.emplace(name, value->load());
  return values;
}

bool is_gauge(std::string_view name) { return name.starts_with("live.") || name.starts_with("handlers."); }

void zero_totals() {
  CounterTable& t = table();
  std::lock_guard lock(t.mutex);
  for (auto& [name, value] : t.counters) {
    if (!is_gauge(name)) value->store(0);
  }
}

}  // namespace velmora::standin
