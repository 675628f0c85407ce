// How the asynchronous operations a method starts complete, as a test scripts it per method and scope.
// Default: Immediate. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/fault_registry.h"

namespace velmora::standin {

enum class CompletionMode {
  Immediate,           // already Completed when Status is first read
  Delayed,             // Started; completes on a stand-in thread after the delay
  DuringPutCompleted,  // Started when Status is read; completes inside put_Completed, which invokes the handler
  Canceled,            // ends Canceled; GetResults fails with the error code (default E_ABORT)
  Error,               // ends Error; GetResults fails with the error code (default E_FAIL)
  NullResult,          // completes; GetResults succeeds with a null result
};

struct CompletionPlan {
  CompletionMode mode = CompletionMode::Immediate;
  int delay_ms = 0;
  std::optional<HRESULT> error_code;
};

// `method` names the method that starts the operation ("Session.TryGetMediaPropertiesAsync"). A plan for one
// scope replaces an earlier plan for the same method and scope.
void set_completion_plan(std::string method, Scope scope, CompletionPlan plan);
void clear_completion_plans();

// The plan for this scope, else the plan for every scope, else Immediate.
CompletionPlan completion_plan(std::string_view method, Scope scope);

}  // namespace velmora::standin
