// require('build/test/napi_fault.node'): drives the fault shim from JavaScript tests.
//   arm({fn, call, count, status, throwMessage})  fn: a wrapped function name; call: index of the first failing
//                                                 call counted from now (omitted: every call); count: how many
//                                                 calls from there (default 1); status: the napi_status to
//                                                 return (default 9); throwMessage: also throw an Error first
//   disarm()                                      removes every fault
//   calls(fn)                                     calls of fn made by the test addon since the process started
//   threadsafeFunctions()                         {created, released, finalized, live} thread-safe functions of
//                                                 the addon; live: neither released nor finalized yet
//   wrapForeign(object)                           napi_wrap's a native pointer that is not the addon's onto object
//   wrapped                                       the wrapped function names
//   errors                                        the addon's error conversion, for direct tests (error_probe.cc)
// This module itself is not behind the shim: its own Node-API calls are real and not counted.
#include <node_api.h>

#include <string>

#include "napi_fault/error_probe.h"
#include "napi_fault/js_helpers.h"
#include "napi_fault/napi_fault.h"

namespace {

napi_value throw_type_error(napi_env env, const std::string& message) {
  napi_throw_type_error(env, nullptr, message.c_str());
  return nullptr;
}

napi_value arm(napi_env env, napi_callback_info info) {
  napi_value layout = control::first_argument(env, info);
  napi_fault::Fault fault;
  const std::optional<std::string> function = control::string_property(env, layout, "fn");
  if (!function) return throw_type_error(env, "arm: fn must be a string");
  fault.function = *function;
  if (auto call = control::number_property(env, layout, "call")) fault.call = static_cast<std::int64_t>(*call);
  if (auto count = control::number_property(env, layout, "count")) fault.count = static_cast<std::int64_t>(*count);
  if (auto status = control::number_property(env, layout, "status")) {
    fault.status = static_cast<napi_status>(static_cast<int>(*status));
  }
  fault.throw_message = control::string_property(env, layout, "throwMessage");
  if (!napi_fault::arm(fault)) return throw_type_error(env, "arm: " + fault.function + " is not wrapped, or count < 1");
  return control::undefined(env);
}

napi_value disarm(napi_env env, napi_callback_info) {
  napi_fault::disarm();
  return control::undefined(env);
}

napi_value calls(napi_env env, napi_callback_info info) {
  const std::optional<std::string> function = control::as_string(env, control::first_argument(env, info));
  const std::optional<std::int64_t> count = function ? napi_fault::calls(*function) : std::nullopt;
  if (!count) return throw_type_error(env, "calls: expected the name of a wrapped function");
  return control::number(env, static_cast<double>(*count));
}

napi_value threadsafe_functions(napi_env env, napi_callback_info) {
  const napi_fault::ThreadsafeFunctionCounts counts = napi_fault::threadsafe_function_counts();
  napi_value result = nullptr;
  napi_create_object(env, &result);
  control::set(env, result, "created", control::number(env, static_cast<double>(counts.created)));
  control::set(env, result, "released", control::number(env, static_cast<double>(counts.released)));
  control::set(env, result, "finalized", control::number(env, static_cast<double>(counts.finalized)));
  control::set(env, result, "live", control::number(env, static_cast<double>(counts.live)));
  return result;
}

// A native object some other addon could have attached: the monitor must refuse it as a receiver.
napi_value wrap_foreign(napi_env env, napi_callback_info info) {
  static int foreign_native_object = 0;
  napi_value object = control::first_argument(env, info);
  if (napi_wrap(env, object, &foreign_native_object, nullptr, nullptr, nullptr) != napi_ok) return nullptr;
  return object;
}

napi_value wrapped_names(napi_env env) {
  const auto& names = napi_fault::wrapped_functions();
  napi_value array = nullptr;
  napi_create_array_with_length(env, names.size(), &array);
  for (std::size_t i = 0; i < names.size(); ++i) {
    napi_value name = nullptr;
    napi_create_string_utf8(env, names[i].data(), names[i].size(), &name);
    napi_set_element(env, array, static_cast<uint32_t>(i), name);
  }
  return array;
}

}  // namespace

NAPI_MODULE_INIT() {
  control::set(env, exports, "arm", control::function(env, "arm", arm));
  control::set(env, exports, "disarm", control::function(env, "disarm", disarm));
  control::set(env, exports, "calls", control::function(env, "calls", calls));
  control::set(env, exports, "threadsafeFunctions",
               control::function(env, "threadsafeFunctions", threadsafe_functions));
  control::set(env, exports, "wrapForeign", control::function(env, "wrapForeign", wrap_foreign));
  control::set(env, exports, "wrapped", wrapped_names(env));
  control::set(env, exports, "errors", error_probe::make(env));
  return exports;
}
