// How failures become JavaScript exceptions, and the shared first step of every JavaScript-facing function.
// Main thread only, inside a call from Node.js.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <string_view>

#include "addon/error_record.h"

namespace velmora {

// The name of a Node-API status, used as the `code` of a thrown error ("Unknown" past the known range).
std::string_view status_name(napi_status status);

struct CallArguments {
  napi_env env = nullptr;
  napi_value receiver = nullptr;
  napi_value argument = nullptr;  // the first argument when one was asked for; `undefined` when missing
};

// Reads the receiver and `count` (0 or 1) arguments with napi_get_cb_info.
Result<CallArguments> read_call_arguments(napi_env env, napi_callback_info info, std::size_t count);

// An Error whose message is the reason and whose own `code` is the status name.
napi_value error_to_js(napi_env env, ErrorRecord record);

// Throws the record, unless an exception is already pending: that one wins.
void throw_error(napi_env env, ErrorRecord record);

}  // namespace velmora
