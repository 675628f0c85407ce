#include "platform/standin/fault_registry.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/standin/counters.h"
#include "platform/standin/interned_names.h"

namespace velmora::standin {
namespace {

// What the registry keeps per operation name, made when the name is first checked or targeted: its
// "calls.<operation>" counter, and the calls without an index argument made since the reset, by scope (slot 0:
// no scope; slot k: scope k), which is how nearly every call is counted with no lock taken.
struct OperationCalls {
  static constexpr int kScopeSlots = 64;

  Counter* calls = nullptr;
  std::array<std::atomic<int>, kScopeSlots> by_scope{};

  static int slot_of(Scope scope) { return scope ? *scope : 0; }
  static bool has_slot(Scope scope, std::optional<std::uint32_t> index) {
    return !index && (!scope || (*scope > 0 && *scope < kScopeSlots));
  }
};

using Operation = InternedNames<OperationCalls>::Entry;

Operation& operation_named(std::string_view name) {
  static auto* operations = new InternedNames<OperationCalls>;
  return operations->find_or_make(
      name, [](Operation& made) { made.value.calls = &counter(std::string("calls.").append(made.name)); });
}

struct ArmedRule {
  const Operation* operation;
  FaultRule rule;
  int matching_calls = 0;
};

// Calls the scope slots do not hold (an index argument, or a scope beyond the slots): operation, scope, index.
using CallKey = std::tuple<const Operation*, Scope, std::optional<std::uint32_t>>;

struct FaultTable {
  std::mutex mutex;
  std::vector<ArmedRule> rules;
  std::map<CallKey, int> other_calls;
  std::vector<Operation*> counted;  // operations whose scope slots have counted a call since the reset
  // The number of rules: while it is 0, a check counts the call and takes no lock. A rule added while a call is
  // between its count and this test does not see that call as one of its own; such a call races with the rule
  // anyway, and no order between the two is promised.
  std::atomic<int> armed{0};
};

FaultTable& faults() {
  static auto* instance = new FaultTable;
  return *instance;
}

bool matches(const ArmedRule& armed, const Operation* operation, Scope scope, std::optional<std::uint32_t> index) {
  if (armed.operation != operation) return false;
  if (armed.rule.scope && armed.rule.scope != scope) return false;
  if (armed.rule.index && armed.rule.index != index) return false;
  return true;
}

// Counts one call since the reset. The scope slots need no lock; other calls are counted under the table lock,
// which the caller holds when `locked`.
void record_call(FaultTable& table, Operation& operation, Scope scope, std::optional<std::uint32_t> index,
                 bool locked) {
  if (OperationCalls::has_slot(scope, index)) {
    if (operation.value.by_scope[OperationCalls::slot_of(scope)].fetch_add(1, std::memory_order_relaxed) == 0) {
      std::unique_lock lock(table.mutex, std::defer_lock);
      if (!locked) lock.lock();
      table.counted.push_back(&operation);
    }
    return;
  }
  std::unique_lock lock(table.mutex, std::defer_lock);
  if (!locked) lock.lock();
  ++table.other_calls[CallKey{&operation, scope, index}];
}

// Under the table lock: the calls made so far that a new rule matches.
int calls_matching(FaultTable& table, const ArmedRule& armed) {
  int made = 0;
  for (int slot = 0; slot < OperationCalls::kScopeSlots; ++slot) {
    const Scope scope = slot == 0 ? Scope() : Scope(slot);
    if (matches(armed, armed.operation, scope, std::nullopt)) {
      made += armed.operation->value.by_scope[slot].load(std::memory_order_relaxed);
    }
  }
  for (const auto& [call, count] : table.other_calls) {
    const auto& [operation, scope, index] = call;
    if (matches(armed, operation, scope, index)) made += count;
  }
  return made;
}

}  // namespace

HRESULT FiredFault::apply() const {
  if (return_null) return S_OK;
  if (error_info) leave_error_info(*error_info);
  return code;
}

void add_fault_rule(FaultRule rule) {
  FaultTable& table = faults();
  const Operation* operation = &operation_named(rule.operation);
  std::lock_guard lock(table.mutex);
  table.armed.fetch_add(1);
  ArmedRule armed{operation, std::move(rule)};
  armed.matching_calls = calls_matching(table, armed);
  table.rules.push_back(std::move(armed));
}

void clear_fault_rules() {
  FaultTable& table = faults();
  std::lock_guard lock(table.mutex);
  table.rules.clear();
  table.armed.store(0);
  table.other_calls.clear();
  for (Operation* operation : table.counted) {
    for (auto& calls : operation->value.by_scope) calls.store(0, std::memory_order_relaxed);
  }
  table.counted.clear();
}

std::optional<FiredFault> check_call(std::string_view operation_name, Scope scope, std::optional<std::uint32_t> index) {
  Operation& operation = operation_named(operation_name);
  operation.value.calls->fetch_add(1, std::memory_order_relaxed);
  FaultTable& table = faults();
  if (table.armed.load() == 0) {
    record_call(table, operation, scope, index, false);
    return std::nullopt;
  }
  std::lock_guard lock(table.mutex);
  record_call(table, operation, scope, index, true);
  std::optional<FiredFault> fired;
  for (ArmedRule& armed : table.rules) {
    if (!matches(armed, &operation, scope, index)) continue;
    const int call = armed.matching_calls++;
    const bool fires = armed.rule.call_index < 0 || armed.rule.call_index == call;
    if (fires && !fired) fired = FiredFault{armed.rule.code, armed.rule.return_null, armed.rule.error_info};
  }
  return fired;
}

}  // namespace velmora::standin
