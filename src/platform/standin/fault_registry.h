// The fault registry of the stand-in: scripted failures, or null results, of named operations
// ("<Object>.<method>"). Every call of a named operation passes through check_call, which also counts it as
// "calls.<operation>". Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/error_info.h"

namespace velmora::standin {

// A scope is the owner a rule can target: for the simulated world, the key of the session an object belongs to.
using Scope = std::optional<int>;

struct FaultRule {
  std::string operation;
  Scope scope;                         // only calls on objects of that scope; nullopt: any object
  std::optional<std::uint32_t> index;  // only calls whose index argument is this
  int call_index = -1;                 // -1: every matching call; n: only the n-th matching one (0-based),
                                       // counted from the reset, calls made before the rule was added included
  HRESULT code = E_FAIL;
  bool return_null = false;                // succeed with a null (or zero) result instead of failing
  std::optional<ErrorDetails> error_info;  // left on the failing thread
};

struct FiredFault {
  HRESULT code = E_FAIL;
  bool return_null = false;
  std::optional<ErrorDetails> error_info;

  // What the faulted call returns, once it has set its out-parameters to null or zero: S_OK for a null result;
  // otherwise the code, after leaving the rule's error information on the calling thread.
  HRESULT apply() const;
};

void add_fault_rule(FaultRule rule);
void clear_fault_rules();

// Counts the call and gives the fault of the first rule that fires for it, if any. Every rule that matches the
// call advances its own count of matching calls, whether it fires or not. The registry remembers how many calls
// of each operation, scope and index it has seen since clear_fault_rules, for the rules added later.
std::optional<FiredFault> check_call(std::string_view operation, Scope scope,
                                     std::optional<std::uint32_t> index = std::nullopt);

}  // namespace velmora::standin
