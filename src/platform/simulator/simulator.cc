// The scripting entry points of simulator.h: they forward to the world and to the generic stand-in runtime.
#include "platform/simulator/simulator.h"

#include "platform/simulator/world.h"
#include "platform/standin/apartment.h"
#include "platform/standin/completion_plans.h"
#include "platform/standin/counters.h"
#include "platform/standin/dynamic_libraries.h"
#include "platform/standin/fault_registry.h"
#include "platform/standin/runtime_reset.h"
#include "platform/standin/system_clock.h"

namespace velmora::sim {
namespace {

standin::FaultRule fault_rule(const Fault& fault) {
  standin::FaultRule rule;
  rule.operation = fault.operation;
  rule.scope = fault.session;
  rule.index = fault.index;
  rule.call_index = fault.callIndex;
  rule.code = fault.code;
  rule.return_null = fault.returnNull;
  // Without errorInfo, the descriptions, detailsCode and detailsFail of the fault are ignored.
  // With it, a missing detailsCode falls back to the failure code, so code E_FAIL alone reports
  // E_FAIL in both places.
  if (fault.errorInfo) {
    rule.error_info = standin::ErrorDetails{fault.description, fault.restrictedDescription,
                                            fault.detailsCode.value_or(fault.code), fault.detailsFail};
  }
  return rule;
}

standin::CompletionMode completion_mode(Completion mode) {
  switch (mode) {
    case Completion::Immediate:
      return standin::CompletionMode::Immediate;
    case Completion::Delayed:
      return standin::CompletionMode::Delayed;
    case Completion::DuringPutCompleted:
      return standin::CompletionMode::DuringPutCompleted;
    case Completion::Canceled:
      return standin::CompletionMode::Canceled;
    case Completion::Error:
      return standin::CompletionMode::Error;
    case Completion::NullResult:
      return standin::CompletionMode::NullResult;
  }
  // Reached only when the value is none of the listed enumerators; such a value acts as Immediate.
  return standin::CompletionMode::Immediate;
}

}  // namespace

void reset() {
  // Raising threads may start delayed operations, so they are joined first.
  wait_for_raises();
  // Joined after the raises, since a handler still running could start another delayed operation,
  // and before the world is emptied, so that no completion runs while that happens.
  standin::join_completion_threads();
  world().reset();
  standin::reset_runtime();
}

SessionKey add_session(const SessionSpec& layout) { return world().add_session(layout); }
void update_session(SessionKey key, const SessionSpec& layout) { world().update_session(key, layout); }
void remove_session(SessionKey key) { world().remove_session(key); }
void set_session_order(const std::vector<SessionKey>& keys) { world().set_session_order(keys); }
void set_current_session(std::optional<SessionKey> key) { world().set_current_session(key); }
bool has_session(SessionKey key) { return world().has_session(key); }

void add_fault(const Fault& fault) { standin::add_fault_rule(fault_rule(fault)); }

// The session stays optional here: nullopt sets the script for every session. A missing errorCode
// is also passed on as nullopt rather than replaced by a default at this point.
void set_async(const AsyncScript& script) {
  standin::set_completion_plan(script.operation, script.session,
                               standin::CompletionPlan{completion_mode(script.mode), script.delayMs, script.errorCode});
}

void set_mta_joined(bool joined) { standin::set_mta_joined(joined); }

bool set_thread_apartment(const std::string& kind) {
  // Built on the first call and only read afterwards, so threads can look names up without a lock.
  // "sta" and "asta" share the type APTTYPE_STA and differ only in the qualifier, so code that
  // tells them apart must read both values. "default" is a known name whose answer is nullopt,
  // which is not the same as a name that is not found.
  static const std::map<std::string, std::optional<standin::ApartmentAnswer>> kinds = {
      {"sta", standin::ApartmentAnswer{APTTYPE_STA, APTTYPEQUALIFIER_NONE}},
      {"mainsta", standin::ApartmentAnswer{APTTYPE_MAINSTA, APTTYPEQUALIFIER_NONE}},
      {"asta", standin::ApartmentAnswer{APTTYPE_STA, APTTYPEQUALIFIER_APPLICATION_STA}},
      {"mta", standin::ApartmentAnswer{APTTYPE_MTA, APTTYPEQUALIFIER_NONE}},
      {"neutral", standin::ApartmentAnswer{APTTYPE_NA, APTTYPEQUALIFIER_NA_ON_MTA}},
      {"default", std::nullopt},
  };
  const auto found = kinds.find(kind);
  // The match is exact and case-sensitive: "STA" gives false. An unknown name returns before
  // anything is set, so the thread keeps the answer it had.
  if (found == kinds.end()) return false;
  standin::set_thread_apartment(found->second);
  return true;
}
void set_library_available(const std::string& dll, bool available) { standin::set_library_available(dll, available); }
void set_factories_agile(bool agile) { standin::set_factories_agile(agile); }
void set_clock(std::optional<INT64> fileTime) { standin::set_scripted_clock(fileTime); }

std::int64_t counter(const std::string& name) { return standin::read_counter(name); }
std::map<std::string, std::int64_t> counters() { return standin::counter_values(); }

}  // namespace velmora::sim
