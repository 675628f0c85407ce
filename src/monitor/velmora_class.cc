/*
 * Implements the constructor and methods that JavaScript calls on a Velmora instance. Each method
 * finds its native object through enter_method, and a failure becomes a JavaScript exception. The
 * on... methods append a callback to one list of the shared MonitorState; initialize obtains the
 * manager, registers the sessions already present and then subscribes to the two manager events;
 * destroy ends the monitoring. Callbacks meant to hear of the sessions already present have to be
 * registered before initialize, since it reports them while it runs.
 */
#include "monitor/velmora_class.h"

#include "addon/js_errors.h"
#include "monitor/agile_handler.h"
#include "monitor/manager_handlers.h"
#include "monitor/velmora_object.h"
#include "platform/session_manager.h"

namespace velmora {
namespace {

using platform::com_ptr;

napi_value undefined_value(napi_env env) {
  napi_value value = nullptr;
  napi_get_undefined(env, &value);
  return value;
}

// Returns null because the exception is now pending and Node-API ignores the return value, so
// callers can write `return thrown(...)`.
napi_value thrown(napi_env env, ErrorRecord error) {
  throw_error(env, std::move(error));
  return nullptr;
}

// The shared first steps of every method: read the call, find the native object.
Result<VelmoraObject*> enter_method(napi_env env, napi_callback_info info, std::size_t argument_count,
                                    napi_value* argument = nullptr) {
  // The arguments are read before the receiver is unwrapped, so an error in reading them is the
  // one reported if both would fail.
  auto call = read_call_arguments(env, info, argument_count);
  if (!call) return call.take_error();
  if (argument != nullptr) *argument = call.value().argument;
  return unwrap_instance(env, call.value().receiver);
}

// Registers the sessions present now that are not registered yet, reporting each to onSessionAdded.
void subscribe_present_sessions(MonitorState& state, platform::Manager* manager) {
  // The list is fetched before the lock is taken; the lock then covers the comparison with the
  // registry and the registrations.
  com_ptr<platform::SessionList> list;
  if (const HRESULT hr = manager->GetSessions(list.put()); FAILED(hr) || !list) {
    platform::drop_failure(hr);
    return;
  }
  std::lock_guard lock(state.lock);
  (void)register_listed_sessions(state, list.get());
}

// The handler gets its own manager reference and a share of the state, so it does not depend on
// the VelmoraObject staying alive. A Windows failure is turned into an error record for the caller
// to throw.
template <class Handler, class Add>
Result<EventRegistrationToken> register_manager_handler(VelmoraObject& object, Add add) {
  auto registered = register_handler(object.manager.get(), new Handler(object.manager.clone(), object.state), add);
  if (!registered) return windows_error_record(registered.error());
  return registered.value();
}

}  // namespace

napi_value velmora_constructor(napi_env env, napi_callback_info info) noexcept {
  auto call = read_call_arguments(env, info, 0);
  if (!call) return thrown(env, call.take_error());
  if (const napi_status status = attach_velmora_object(env, call.value().receiver); status != napi_ok) {
    return thrown(env, ErrorRecord{status, "Failed to initialize class `constructor`"});
  }
  return call.value().receiver;
}

// A second initialize() without destroy() first takes back the registrations of the first, so that destroy()
// always reaches every registration made with Windows. The registry and the callbacks stay: sessions already
// registered are neither registered nor reported again.
napi_value velmora_initialize(napi_env env, napi_callback_info info) noexcept {
  auto object = enter_method(env, info, 0);
  if (!object) return thrown(env, object.take_error());
  VelmoraObject& monitor = *object.value();

  // Obtained before anything is changed: if this fails, the registrations of an earlier
  // initialize() stay as they were.
  auto manager = platform::obtain_manager();
  if (!manager) return thrown(env, manager.take_error());
  // Has to come before the manager is replaced, because the old tokens belong to registrations
  // made on the old manager.
  unregister_manager_handlers(monitor);
  monitor.manager = manager.take_value();
  watch_environment(monitor);

  {
    // Set before the handlers are registered, since a sessions-changed invocation that finds it
    // false returns without doing anything. The block releases the lock because
    // subscribe_present_sessions takes the same non-recursive mutex.
    std::lock_guard lock(monitor.state->lock);
    monitor.state->monitoring = true;
  }
  subscribe_present_sessions(*monitor.state, monitor.manager.get());

  auto sessions_changed =
      register_manager_handler<SessionsChangedHandler>(monitor, &platform::Manager::add_SessionsChanged);
  if (!sessions_changed) return thrown(env, sessions_changed.take_error());
  // Stored at once, so that if the next registration fails, a later initialize() or destroy() can
  // still take this one back.
  monitor.sessionsChangedToken = sessions_changed.value();

  auto current_session_changed =
      register_manager_handler<CurrentSessionChangedHandler>(monitor, &platform::Manager::add_CurrentSessionChanged);
  if (!current_session_changed) return thrown(env, current_session_changed.take_error());
  monitor.currentSessionChangedToken = current_session_changed.value();
  return undefined_value(env);
}

napi_value velmora_destroy(napi_env env, napi_callback_info info) noexcept {
  auto object = enter_method(env, info, 0);
  if (!object) return thrown(env, object.take_error());
  VelmoraObject& monitor = *object.value();
  stop_monitoring(monitor);
  stop_watching_environment(monitor);
  return undefined_value(env);
}

namespace {

// The member pointer selects the list to append to. The handle is created before the lock is
// taken, so a refused value leaves the lists untouched. There is no check for duplicates:
// registering one function twice adds two entries, and each is notified.
napi_value register_callback(napi_env env, napi_callback_info info, CallbackList MonitorState::*list) {
  napi_value function = nullptr;
  auto object = enter_method(env, info, 1, &function);
  if (!object) return thrown(env, object.take_error());
  auto handle = CallbackHandle::create(env, function);
  if (!handle) return thrown(env, handle.take_error());
  MonitorState& state = *object.value()->state;
  {
    std::lock_guard lock(state.lock);
    (state.*list).push_back(handle.take_value());
  }
  return undefined_value(env);
}

}  // namespace

// This list is read under the lock at each event, so a callback added after initialize() hears of
// the next change.
napi_value velmora_on_current_session_changed(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::currentSessionChangedCallbacks);
}
// Reaches only sessions registered after this call, because register_session copies the list into
// each session's handler. The playback and timeline lists work the same way.
napi_value velmora_on_media_properties_changed(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::mediaPropertiesChangedCallbacks);
}
napi_value velmora_on_playback_info_changed(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::playbackInfoChangedCallbacks);
}
napi_value velmora_on_session_added(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::sessionAddedCallbacks);
}
napi_value velmora_on_session_removed(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::sessionRemovedCallbacks);
}
napi_value velmora_on_timeline_properties_changed(napi_env env, napi_callback_info info) noexcept {
  return register_callback(env, info, &MonitorState::timelinePropertiesChangedCallbacks);
}

}  // namespace velmora
