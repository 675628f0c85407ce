// The module entry point, the library's only exported symbol. Node.js calls it once per environment (the
// main thread and every worker that loads the module), on that environment's thread. It walks the export
// tables, defines each entry on `exports`, and keeps nothing: every call makes new functions and a new class.
// No failure stops the walk; what failed is thrown when it ends, and `require` throws it.
#include <node_api.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addon/export_tables.h"
#include "addon/js_errors.h"

namespace velmora {
namespace {

ErrorRecord registration_failure(napi_status status, std::string_view what, std::string_view name) {
  return ErrorRecord{status, "Failed to register " + std::string(what) + " `" + std::string(name) + "`"};
}

ErrorRecord class_failure(napi_status status, std::string_view name) {
  return ErrorRecord{
      status, "Failed to register class `" + std::string(name) + "` generate by struct `" + std::string(name) + "`"};
}

// Failures are collected during the walk and thrown once it is done: Node-API refuses to set a property while
// an exception is pending, so throwing at once would also lose every export after the failed one.
using Failures = std::vector<ErrorRecord>;

void register_function(napi_env env, napi_value exports, const FunctionExport& entry, Failures& failures) {
  napi_value function = nullptr;
  napi_status status = napi_create_function(env, entry.name.data(), entry.name.size(), entry.body, nullptr, &function);
  if (status != napi_ok) {
    failures.push_back(registration_failure(status, "function", entry.failure_name));
    return;
  }
  status = napi_set_named_property(env, exports, entry.name.data(), function);
  if (status != napi_ok) failures.push_back(registration_failure(status, "export", entry.name));
}

// The methods are functions of their own, set on the prototype as values. Given to napi_define_class as
// `method` descriptors they would carry a V8 signature, and V8 would refuse every receiver that is not an
// instance of the class ("Illegal invocation") before the method runs; the methods check their receiver
// themselves and report a foreign one with their own error.
napi_status define_methods(napi_env env, napi_value constructor, const ClassExport& entry) {
  napi_value prototype = nullptr;
  napi_status status = napi_get_named_property(env, constructor, "prototype", &prototype);
  if (status != napi_ok) return status;
  std::array<napi_property_descriptor, 8> descriptors{};
  if (entry.methods.size() > descriptors.size()) return napi_generic_failure;
  for (std::size_t i = 0; i < entry.methods.size(); ++i) {
    const MethodExport& method = entry.methods[i];
    napi_value function = nullptr;
    status = napi_create_function(env, method.name.data(), method.name.size(), method.body, nullptr, &function);
    if (status != napi_ok) return status;
    descriptors[i] = {method.name.data(), nullptr, nullptr, nullptr, nullptr, function, kMethodAttributes, nullptr};
  }
  return napi_define_properties(env, prototype, entry.methods.size(), descriptors.data());
}

// A class whose methods cannot all be defined is not exported.
void register_class(napi_env env, napi_value exports, const ClassExport& entry, Failures& failures) {
  napi_value constructor = nullptr;
  napi_status status = napi_define_class(env, entry.name.data(), entry.name.size(), entry.constructor, nullptr, 0,
                                         nullptr, &constructor);
  if (status == napi_ok) status = define_methods(env, constructor, entry);
  if (status == napi_ok) status = napi_set_named_property(env, exports, entry.name.data(), constructor);
  if (status != napi_ok) failures.push_back(class_failure(status, entry.name));
}

// In walk order, as if each had been thrown where it happened: the first one that throws stays pending and
// every later one gives way to it (throw_error's pending-exception rule), so `require` throws the first.
void throw_failures(napi_env env, Failures& failures) {
  for (ErrorRecord& failure : failures) throw_error(env, std::move(failure));
}

}  // namespace
}  // namespace velmora

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) noexcept {
  velmora::Failures failures;
  for (const velmora::FunctionExport& entry : velmora::kFunctionExports) {
    velmora::register_function(env, exports, entry, failures);
  }
  velmora::register_class(env, exports, velmora::kVelmoraClass, failures);
  velmora::throw_failures(env, failures);
  return exports;
}
