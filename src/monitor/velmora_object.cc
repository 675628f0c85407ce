#include "monitor/velmora_object.h"

#include <mutex>
#include <utility>

#include "platform/windows_failure.h"

namespace velmora {
namespace {

// Marks objects whose native pointer is a VelmoraObject.
constexpr napi_type_tag kVelmoraTypeTag = {0x76656c6d6f726131ULL, 0x9d3c4b7e51a2f608ULL};

// The finalizer unregisters nothing: a monitor whose object is collected without destroy() keeps running,
// held by its manager handlers, until its environment ends. The cleanup hook, if added, deletes the object then.
void finalize_velmora_object(napi_env /*env*/, void* data, void* /*hint*/) noexcept {
  auto* object = static_cast<VelmoraObject*>(data);
  if (object->cleanupHookAdded) {
    object->wrapperFinalized = true;
    return;
  }
  delete object;
}

// Runs on the environment's thread as the environment ends, before the finalizers Node-API runs then.
void stop_at_environment_end(void* data) noexcept {
  auto* object = static_cast<VelmoraObject*>(data);
  object->cleanupHookAdded = false;
  stop_monitoring(*object);
  if (object->wrapperFinalized) delete object;
}

}  // namespace

napi_status attach_velmora_object(napi_env env, napi_value receiver) {
  auto object = std::make_unique<VelmoraObject>();
  object->env = env;
  napi_status status = napi_wrap(env, receiver, object.get(), finalize_velmora_object, nullptr, nullptr);
  if (status != napi_ok) return status;
  [[maybe_unused]] VelmoraObject* owned_by_wrap = object.release();
  status = napi_type_tag_object(env, receiver, &kVelmoraTypeTag);
  if (status != napi_ok) {
    // Leave nothing attached: an untagged object would be refused by every method anyway.
    void* removed = nullptr;
    if (napi_remove_wrap(env, receiver, &removed) == napi_ok) delete static_cast<VelmoraObject*>(removed);
  }
  return status;
}

Result<VelmoraObject*> unwrap_instance(napi_env env, napi_value receiver) {
  static constexpr const char* kFailure = "Failed to unwrap exclusive reference of `Velmora` type from napi value";
  void* native = nullptr;
  if (const napi_status status = napi_unwrap(env, receiver, &native); status != napi_ok) {
    return ErrorRecord{status, kFailure};
  }
  bool ours = false;
  if (napi_check_object_type_tag(env, receiver, &kVelmoraTypeTag, &ours) != napi_ok || !ours) {
    return ErrorRecord{napi_invalid_arg, kFailure};
  }
  return static_cast<VelmoraObject*>(native);
}

void unregister_manager_handlers(VelmoraObject& object) {
  auto sessions_changed = std::exchange(object.sessionsChangedToken, std::nullopt);
  auto current_session_changed = std::exchange(object.currentSessionChangedToken, std::nullopt);
  if (!object.manager) return;
  if (sessions_changed) platform::drop_failure(object.manager->remove_SessionsChanged(*sessions_changed));
  if (current_session_changed) {
    platform::drop_failure(object.manager->remove_CurrentSessionChanged(*current_session_changed));
  }
}

void stop_monitoring(VelmoraObject& object) {
  unregister_manager_handlers(object);
  {
    std::lock_guard lock(object.state->lock);
    object.state->monitoring = false;
    for (auto& [id, subscription] : object.state->sessions) subscription.unregister();
    object.state->sessions.clear();
    object.state->cancel_callbacks();
  }
  object.manager.reset();
}

// A hook that cannot be added leaves the monitor as it was before there were hooks: running until destroy().
void watch_environment(VelmoraObject& object) {
  if (object.cleanupHookAdded) return;
  object.cleanupHookAdded = napi_add_env_cleanup_hook(object.env, stop_at_environment_end, &object) == napi_ok;
}

void stop_watching_environment(VelmoraObject& object) {
  if (!object.cleanupHookAdded) return;
  object.cleanupHookAdded = napi_remove_env_cleanup_hook(object.env, stop_at_environment_end, &object) != napi_ok;
}

}  // namespace velmora
