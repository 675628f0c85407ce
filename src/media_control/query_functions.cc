/*
 * Answers each JavaScript query by obtaining a manager, building SessionSnapshot values through
 * it, releasing it, and only then making JavaScript values. Errors travel as Result up to
 * return_or_throw, the one place here where they become exceptions. A session that is absent is
 * not an error: it travels as an empty optional.
 */
#include "media_control/query_functions.h"

#include <optional>
#include <string>
#include <vector>

#include "addon/js_errors.h"
#include "media_control/session_lookup.h"
#include "platform/session_manager.h"
#include "utils/js_conversions.h"
#include "utils/js_values.h"
#include "utils/session_builder.h"

namespace velmora {
namespace {

using platform::com_ptr;

// Throws the error of a failed step and gives the null napi_value the body returns, or gives the value.
napi_value return_or_throw(napi_env env, Result<napi_value> result) {
  if (!result) {
    throw_error(env, result.take_error());
    return nullptr;
  }
  return result.value();
}

Result<std::optional<SessionSnapshot>> current_session_snapshot(platform::Manager* manager) {
  com_ptr<platform::Session> session;
  // A failed call and a missing session both give an empty optional; only an error from
  // build_session_snapshot leaves this function as an error.
  if (const HRESULT hr = manager->GetCurrentSession(session.put()); FAILED(hr) || !session) {
    platform::drop_failure(hr);
    return std::optional<SessionSnapshot>();
  }
  return build_session_snapshot(session.get());
}

// Every session whose snapshot can be built, in the manager's order.
std::vector<SessionSnapshot> all_session_snapshots(platform::Manager* manager) {
  std::vector<SessionSnapshot> snapshots;
  for_each_listed_session(manager, [&](com_ptr<platform::Session> session) {
    auto snapshot = build_session_snapshot(session.get());
    // Both layers are checked: the Result can hold an error, and a successful one an empty
    // optional. Either way only that session is left out.
    if (snapshot && snapshot.value()) snapshots.push_back(std::move(*snapshot.value()));
    return LookupStep::kContinue;
  });
  return snapshots;
}

Result<std::string> read_id_argument(napi_env env, napi_value value) {
  std::size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status == napi_ok) {
    std::string text(length, '\0');
    // The first call gave the length in bytes without the NUL. For "abc" it is 3, so 4 is passed:
    // with 3, the last byte would give way to the terminator.
    status = napi_get_value_string_utf8(env, value, text.data(), length + 1, &length);
    if (status == napi_ok) return text;
  }
  // A missing argument arrives as undefined and ends here like any other non-string, with the code
  // StringExpected.
  return ErrorRecord{status, "Failed to convert the argument `id` into a string: got a value of type `" +
                                 std::string(js_type_name(env, value)) + "`"};
}

}  // namespace

napi_value get_current_session(napi_env env, napi_callback_info /*info*/) noexcept {
  auto manager = platform::obtain_manager();
  if (!manager) return return_or_throw(env, manager.take_error());
  auto snapshot = current_session_snapshot(manager.value().get());
  manager.value().reset();
  if (!snapshot) return return_or_throw(env, snapshot.take_error());
  return return_or_throw(env, optional_session_to_js(env, snapshot.take_value()));
}

napi_value get_sessions(napi_env env, napi_callback_info /*info*/) noexcept {
  auto manager = platform::obtain_manager();
  if (!manager) return return_or_throw(env, manager.take_error());
  std::vector<SessionSnapshot> snapshots = all_session_snapshots(manager.value().get());
  manager.value().reset();
  return return_or_throw(env, session_list_to_js(env, std::move(snapshots)));
}

napi_value get_session_by_id(napi_env env, napi_callback_info info) noexcept {
  auto call = read_call_arguments(env, info, 1);
  if (!call) return return_or_throw(env, call.take_error());
  // Read before the manager is obtained, so a bad argument throws without needing one.
  auto id = read_id_argument(env, call.value().argument);
  if (!id) return return_or_throw(env, id.take_error());

  auto manager = platform::obtain_manager();
  if (!manager) return return_or_throw(env, manager.take_error());
  // Starts as a success with no session, which is what an unknown id leaves. A match is released
  // at the end of the if, before the manager.
  Result<std::optional<SessionSnapshot>> snapshot = std::optional<SessionSnapshot>();
  if (com_ptr<platform::Session> match = find_session_by_id(manager.value().get(), id.value())) {
    snapshot = build_session_snapshot(match.get());
  }
  manager.value().reset();
  if (!snapshot) return return_or_throw(env, snapshot.take_error());
  return return_or_throw(env, optional_session_to_js(env, snapshot.take_value()));
}

}  // namespace velmora
