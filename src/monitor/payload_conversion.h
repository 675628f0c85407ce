// A payload into the second argument of a callback. Consumes the payload. Main thread only.
#pragma once

#include <node_api.h>

#include "addon/error_record.h"
#include "monitor/payloads.h"

namespace velmora {

Result<napi_value> payload_to_js(napi_env env, Payload payload);

}  // namespace velmora
