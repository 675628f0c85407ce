#include "addon/js_errors.h"

#include <algorithm>
#include <utility>

namespace velmora {

Result<CallArguments> read_call_arguments(napi_env env, napi_callback_info info, std::size_t count) {
  // Every caller reads at most one argument; the array has room for exactly that one.
  count = std::min<std::size_t>(count, 1);
  napi_value arguments[1] = {nullptr};
  std::size_t argument_count = count;
  CallArguments call;
  call.env = env;
  const napi_status status =
      napi_get_cb_info(env, info, &argument_count, count == 0 ? nullptr : arguments, &call.receiver, nullptr);
  if (status != napi_ok) return ErrorRecord{status, "Failed to initialize napi function call."};
  call.argument = arguments[0];
  return call;
}

napi_value error_to_js(napi_env env, ErrorRecord record) {
  // The statuses are not examined: there is no better error left to report if making this one fails.
  const std::string_view code_text = status_name(record.status);
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value error = nullptr;
  napi_create_string_utf8(env, code_text.data(), code_text.size(), &code);
  napi_create_string_utf8(env, record.reason.data(), record.reason.size(), &message);
  napi_create_error(env, code, message, &error);
  return error;
}

void throw_error(napi_env env, ErrorRecord record) {
  // A Node-API call that failed because JavaScript threw has left that exception pending: it is the one the
  // caller must see.
  if (record.status == napi_pending_exception) return;

  bool pending = false;
  napi_is_exception_pending(env, &pending);
  if (pending) {
    // Taking the exception out and throwing it again keeps the earlier error and drops this one.
    napi_value earlier = nullptr;
    napi_get_and_clear_last_exception(env, &earlier);
    napi_throw(env, earlier);
    return;
  }
  napi_throw(env, error_to_js(env, std::move(record)));
}

}  // namespace velmora
