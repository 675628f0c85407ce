#include "monitor/velmora_class.h"

#include "addon/js_errors.h"

namespace velmora {
namespace {
napi_value not_implemented(napi_env env) {
  throw_error(env, generic_failure("not implemented"));
  return nullptr;
}
}  // namespace

napi_value velmora_constructor(napi_env env, napi_callback_info info) noexcept {
  napi_value receiver = nullptr;
  size_t argc = 0;
  napi_get_cb_info(env, info, &argc, nullptr, &receiver, nullptr);
  return receiver;
}
napi_value velmora_destroy(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_initialize(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_current_session_changed(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_media_properties_changed(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_playback_info_changed(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_session_added(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_session_removed(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value velmora_on_timeline_properties_changed(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }

}  // namespace velmora
