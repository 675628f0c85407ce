/*
 * Keeps scripted completion plans in one process-wide map keyed by method and scope, with a single
 * mutex held for each whole read or write. Lookups return a copy, so a later change or clear does
 * not reach a plan already fetched.
 */
#include "platform/standin/completion_plans.h"

#include <map>
#include <mutex>
#include <utility>

namespace velmora::standin {
namespace {

struct PlanTable {
  std::mutex mutex;
  std::map<std::pair<std::string, Scope>, CompletionPlan, std::less<>> plans;
};

PlanTable& plans() {
  static auto* instance = new PlanTable;
  return *instance;
}

}  // namespace

void set_completion_plan(std::string method, Scope scope, CompletionPlan plan) {
  PlanTable& table = plans();
  std::lock_guard lock(table.mutex);
  table.plans.insert_or_assign(std::pair{std::move(method), scope}, plan);
}

void clear_completion_plans() {
  PlanTable& table = plans();
  std::lock_guard lock(table.mutex);
  table.plans.clear();
}

CompletionPlan completion_plan(std::string_view method, Scope scope) {
  PlanTable& table = plans();
  std::lock_guard lock(table.mutex);
  const std::string name(method);
  if (scope) {
    if (auto found = table.plans.find(std::pair{name, scope}); found != table.plans.end()) return found->second;
  }
  // With plans for scope 3 and for no scope, a query for scope 5 misses above and ends here.
  if (auto found = table.plans.find(std::pair{name, Scope{}}); found != table.plans.end()) return found->second;
  return CompletionPlan{};
}

}  // namespace velmora::standin
