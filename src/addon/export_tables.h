// The module's JavaScript surface as constant data: the exported functions and the class Velmora with its
// prototype methods, in the order they are defined on `exports`. Read by the module entry on the thread of the
// environment being initialized; never written.
#pragma once

#include <node_api.h>

#include <array>
#include <span>
#include <string_view>

namespace velmora {

// Names are literals, so each is also NUL-terminated where Node-API wants that.
struct FunctionExport {
  std::string_view name;  // the export and the function's `name`
  napi_callback body;
  std::string_view failure_name;  // how a failed registration names the function
};

struct MethodExport {
  std::string_view name;
  napi_callback body;
};

struct ClassExport {
  std::string_view name;
  napi_callback constructor;
  std::span<const MethodExport> methods;  // on the prototype, in this order
};

// Prototype methods are plain data properties: writable, enumerable (so `for...in` lists them) and configurable.
inline constexpr auto kMethodAttributes =
    static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);

extern const std::array<FunctionExport, 3> kFunctionExports;
extern const ClassExport kVelmoraClass;

}  // namespace velmora
