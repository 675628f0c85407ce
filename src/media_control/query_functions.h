// The three query functions exported to JavaScript. Main thread only; each call is synchronous and stands alone.
#pragma once

#include <node_api.h>

namespace velmora {

napi_value get_current_session(napi_env env, napi_callback_info info) noexcept;
napi_value get_sessions(napi_env env, napi_callback_info info) noexcept;
napi_value get_session_by_id(napi_env env, napi_callback_info info) noexcept;

}  // namespace velmora
