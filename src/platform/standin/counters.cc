#include "platform/standin/counters.h"

#include "platform/standin/interned_names.h"

namespace velmora::standin {
namespace {

// A counter exists once its name has been used; read_counter does not make one.
struct CounterSlot {
  Counter value{0};
};

// Never destroyed: objects released during process exit still count.
InternedNames<CounterSlot>& table() {
  static auto* instance = new InternedNames<CounterSlot>;
  return *instance;
}

}  // namespace

Counter& counter(std::string_view name) {
  return table().find_or_make(name, [](auto&) {}).value.value;
}

std::int64_t read_counter(std::string_view name) {
  std::int64_t value = 0;
  table().for_each([&](auto& entry) {
    if (entry.name == name) value = entry.value.value.load();
  });
  return value;
}

std::map<std::string, std::int64_t> counter_values() {
  std::map<std::string, std::int64_t> values;
  table().for_each([&](auto& entry) { values.emplace(entry.name, entry.value.value.load()); });
  return values;
}

bool is_gauge(std::string_view name) { return name.starts_with("live.") || name.starts_with("handlers."); }

void zero_totals() {
  table().for_each([](auto& entry) {
    if (!is_gauge(entry.name)) entry.value.value.store(0);
  });
}

}  // namespace velmora::standin
