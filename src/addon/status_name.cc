#include <array>
#include <cstddef>

#include "addon/js_errors.h"

namespace velmora {
namespace {

// Indexed by the value of napi_status; Node.js numbers its statuses densely from 0.
constexpr std::array<std::string_view, 23> kStatusNames = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
};

}  // namespace

std::string_view status_name(napi_status status) {
  // A newer Node.js may hand back statuses this table does not know yet.
  const auto index = static_cast<std::size_t>(status);
  if (index >= kStatusNames.size()) return "Unknown";
  return kStatusNames[index];
}

}  // namespace velmora
