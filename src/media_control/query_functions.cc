#include "media_control/query_functions.h"

#include "addon/js_errors.h"

namespace velmora {
namespace {
napi_value not_implemented(napi_env env) {
  throw_error(env, generic_failure("not implemented"));
  return nullptr;
}
}  // namespace

napi_value get_current_session(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value get_sessions(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }
napi_value get_session_by_id(napi_env env, napi_callback_info) noexcept { return not_implemented(env); }

}  // namespace velmora
