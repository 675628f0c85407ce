// The product's completion plans: every operation the stand-in starts completes as its provider made it.
// Any thread.
#include "platform/standin/completion_plans.h"

namespace velmora::standin {

CompletionPlan completion_plan(std::string_view method, Scope scope) { return CompletionPlan{}; }

}  // namespace velmora::standin
