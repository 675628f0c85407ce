// The product's fault registry: no rule can be added, so no call is ever made to fail. Any thread.
#include "platform/standin/fault_registry.h"

namespace velmora::standin {

HRESULT FiredFault::apply() const {
  if (return_null) return S_OK;
  if (error_info) leave_error_info(*error_info);
  return code;
}

std::optional<FiredFault> check_call(std::string_view operation, Scope scope, std::optional<std::uint32_t> index) {
  return std::nullopt;
}

}  // namespace velmora::standin
