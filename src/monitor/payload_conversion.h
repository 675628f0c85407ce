// A payload into the second argument of a callback. Consumes the payload. Main thread only.
#pragma once

#include <node_api.h>

#include "addon/error_record.h"
#include "monitor/payloads.h"

namespace velmora {

Result<napi_value> payload_to_js(napi_env env, Payload payload);

// The same for one kind of record, consumed where it lies.
Result<napi_value> payload_to_js(napi_env env, std::string& source_app_id);
Result<napi_value> payload_to_js(napi_env env, SessionSnapshot& session);
Result<napi_value> payload_to_js(napi_env env, MediaPropsEvent& event);
Result<napi_value> payload_to_js(napi_env env, PlaybackInfoEvent& event);
Result<napi_value> payload_to_js(napi_env env, TimelinePropsEvent& event);

}  // namespace velmora
