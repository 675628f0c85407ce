// The addon's conversion of errors into JavaScript (addon/js_errors.h), exposed to JavaScript tests so that
// records no JavaScript call of the addon makes on its own (an empty reason, any status) can be thrown and
// inspected. Main thread only.
#pragma once

#include <node_api.h>

namespace error_probe {

// An object with:
//   toError(status, reason)            error_to_js of the record
//   throwRecord(status, reason)        throw_error of the record; returns undefined if nothing was thrown
//   throwRecordAfter(fn, status, reason)
//                                      calls fn first (an exception it throws stays pending), then throw_error
//   readOne(...args)                   read_call_arguments with room for one argument: [receiver, argument]
napi_value make(napi_env env);

}  // namespace error_probe
