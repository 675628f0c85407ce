// ErrorRecord: the error of every fallible operation that can reach JavaScript. Made and moved on any thread;
// turned into a JavaScript value only on the main thread (addon/js_errors.h).
#pragma once

#include <node_api.h>

#include <string>

#include "platform/windows_failure.h"
#include "utils/outcome.h"

namespace velmora {

struct ErrorRecord {
  napi_status status = napi_generic_failure;
  std::string reason;
};

inline ErrorRecord generic_failure(std::string reason) { return ErrorRecord{napi_generic_failure, std::move(reason)}; }

// A Windows failure that is thrown: code "GenericFailure", message the Windows error text.
ErrorRecord windows_error_record(const platform::WindowsFailure& failure);

template <class T>
using Result = Outcome<T, ErrorRecord>;

}  // namespace velmora
