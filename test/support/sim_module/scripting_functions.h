// The functions of the test-only scripting module, one per function of the simulator's C++ interface.
// Each is a Node-API callback that never lets an exception out. Main thread only.
#pragma once

#include <node_api.h>

#include <cstddef>

namespace velmora::sim_module {

struct ScriptingFunction {
  const char* name;
  napi_callback callback;
};

// Every function of the module, in the order they are defined on its exports.
const ScriptingFunction* scripting_functions(std::size_t* count);

}  // namespace velmora::sim_module
