#include "platform/standin/fault_registry.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/standin/counters.h"

namespace velmora::standin {
namespace {

struct ArmedRule {
  FaultRule rule;
  int matching_calls = 0;
};

// A call as rules match it: operation, scope, index.
using CallKey = std::tuple<std::string, Scope, std::optional<std::uint32_t>>;

struct FaultTable {
  std::mutex mutex;
  std::vector<ArmedRule> rules;
  // Calls since the reset, so that a rule added later still counts call indexes from the reset.
  std::map<CallKey, int> calls;
};

FaultTable& faults() {
  static auto* instance = new FaultTable;
  return *instance;
}

bool matches(const FaultRule& rule, std::string_view operation, Scope scope, std::optional<std::uint32_t> index) {
  if (rule.operation != operation) return false;
  if (rule.scope && rule.scope != scope) return false;
  if (rule.index && rule.index != index) return false;
  return true;
}

}  // namespace

HRESULT FiredFault::apply() const {
  if (return_null) return S_OK;
  if (error_info) leave_error_info(*error_info);
  return code;
}

void add_fault_rule(FaultRule rule) {
  FaultTable& table = faults();
  std::lock_guard lock(table.mutex);
  int made_already = 0;
  for (const auto& [call, count] : table.calls) {
    const auto& [operation, scope, index] = call;
    if (matches(rule, operation, scope, index)) made_already += count;
  }
  table.rules.push_back(ArmedRule{std::move(rule), made_already});
}

void clear_fault_rules() {
  FaultTable& table = faults();
  std::lock_guard lock(table.mutex);
  table.rules.clear();
  table.calls.clear();
}

std::optional<FiredFault> check_call(std::string_view operation, Scope scope, std::optional<std::uint32_t> index) {
  count(std::string("calls.").append(operation));
  FaultTable& table = faults();
  std::lock_guard lock(table.mutex);
  ++table.calls[CallKey{std::string(operation), scope, index}];
  std::optional<FiredFault> fired;
  for (ArmedRule& armed : table.rules) {
    if (!matches(armed.rule, operation, scope, index)) continue;
    const int call = armed.matching_calls++;
    const bool fires = armed.rule.call_index < 0 || armed.rule.call_index == call;
    if (fires && !fired) fired = FiredFault{armed.rule.code, armed.rule.return_null, armed.rule.error_info};
  }
  return fired;
}

}  // namespace velmora::standin
