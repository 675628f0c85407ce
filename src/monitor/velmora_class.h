// The JavaScript class Velmora: its constructor and its eight prototype methods. Main thread only.
#pragma once

#include <node_api.h>

namespace velmora {

// Each function here is a native callback behind one JavaScript class, in the form Node-API calls:
// the environment and a call-info handle come in, a napi_value goes out. All are noexcept, so a
// C++ exception escaping one ends the process instead of unwinding into the engine.
napi_value velmora_constructor(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_destroy(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_initialize(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_current_session_changed(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_media_properties_changed(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_playback_info_changed(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_session_added(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_session_removed(napi_env env, napi_callback_info info) noexcept;
napi_value velmora_on_timeline_properties_changed(napi_env env, napi_callback_info info) noexcept;

}  // namespace velmora
