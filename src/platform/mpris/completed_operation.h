// Operations this provider hands out are complete when they are made: everything a session gives is served
// from the cached state, so nothing is left to wait for. Any thread.
#pragma once

#include <utility>

#include "platform/standin/async_operation.h"

namespace velmora::mpris {

// A completed operation of `Operation` giving `result` (a null result when it is empty), handed to `out`.
template <class Operation, class Interface>
HRESULT give_completed(const char* kind, typename Operation::Result result, Interface** out) {
  auto operation =
      standin::make_object<Operation>(standin::ObjectTraits{kind}, standin::CompletionPlan{}, std::move(result));
  if (!operation) return E_OUTOFMEMORY;
  *out = operation.detach();
  return S_OK;
}

}  // namespace velmora::mpris
