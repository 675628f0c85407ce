// The fault shim: stands in front of chosen Node-API functions of the test build of the addon, which is linked
// with -Wl,--wrap=<function> so that its calls land in __wrap_<function> here. Every call is counted; an armed
// fault makes a chosen call fail with a chosen status, optionally after throwing a JavaScript error so that an
// exception is pending. Test infrastructure only; the product never contains it. Every function here may be
// called from any thread.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace napi_fault {

struct Fault {
  std::string function;                       // a wrapped Node-API function, e.g. "napi_create_function"
  std::int64_t call = -1;                     // index of the first failing call, counted from arming; -1: every call
  std::int64_t count = 1;                     // how many consecutive calls fail from `call` on
  napi_status status = napi_generic_failure;  // returned instead of calling the real function
  std::optional<std::string> throw_message;   // thrown with the real napi_throw_error before returning
};

// The names of the wrapped functions, in a fixed order.
const std::vector<std::string_view>& wrapped_functions();

// Adds a fault; false when `function` is not wrapped. Faults stay armed until disarm().
bool arm(const Fault& fault);
void disarm();

// Calls of `function` made by the test addon since the process started; nullopt when it is not wrapped.
std::optional<std::int64_t> calls(std::string_view function);

// Thread-safe functions of the test addon: created, released (a successful napi_release_threadsafe_function; the
// addon holds each with a thread count of one, so that ends it) and finalized by Node-API. `live` counts those
// neither released nor finalized yet: it drops as soon as the addon lets go, without waiting for the event loop
// to run the finalizer.
struct ThreadsafeFunctionCounts {
  std::int64_t created = 0;
  std::int64_t released = 0;
  std::int64_t finalized = 0;
  std::int64_t live = 0;
};
ThreadsafeFunctionCounts threadsafe_function_counts();

}  // namespace napi_fault
