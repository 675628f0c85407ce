// The test-only module velmora_sim.node: scripts the simulated world that the addon under test runs over (both
// link the one shared platform library, so they see the same world). Its entry only defines the functions.
#include <node_api.h>

#include "scripting_functions.h"

NAPI_MODULE_INIT() {
  std::size_t count = 0;
  const velmora::sim_module::ScriptingFunction* functions = velmora::sim_module::scripting_functions(&count);
  for (std::size_t i = 0; i < count; ++i) {
    napi_value function = nullptr;
    if (napi_create_function(env, functions[i].name, NAPI_AUTO_LENGTH, functions[i].callback, nullptr, &function) !=
            napi_ok ||
        napi_set_named_property(env, exports, functions[i].name, function) != napi_ok) {
      return nullptr;
    }
  }
  return exports;
}
