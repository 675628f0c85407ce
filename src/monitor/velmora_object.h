// The native object behind each JavaScript Velmora instance, attached with napi_wrap and tagged with its type
// so that a receiver carrying some other addon's native object is refused. Main thread only: its fields need
// no lock.
#pragma once

#include <memory>
#include <optional>

#include "addon/error_record.h"
#include "monitor/monitor_state.h"
#include "platform/com_ptr.h"

namespace velmora {

struct VelmoraObject {
  napi_env env = nullptr;
  // Between initialize() and destroy() an environment cleanup hook stops the monitor should its environment
  // end first (a terminated Worker, a reloaded renderer). While the hook is added it shares the ownership of
  // this object with the JavaScript wrapper: whichever of the two lets go last deletes it.
  bool cleanupHookAdded = false;
  bool wrapperFinalized = false;
  std::optional<EventRegistrationToken> sessionsChangedToken;
  std::optional<EventRegistrationToken> currentSessionChangedToken;
  std::shared_ptr<MonitorState> state = std::make_shared<MonitorState>();
  platform::com_ptr<platform::Manager> manager;  // present between initialize() and destroy()
};

// Attaches a new native object to `receiver`. Gives the status of the failing step.
napi_status attach_velmora_object(napi_env env, napi_value receiver);

// The native object of `receiver`; "InvalidArg" when it carries none, or one that is not ours.
Result<VelmoraObject*> unwrap_instance(napi_env env, napi_value receiver);

// Unregisters the two manager handlers, leaving both tokens absent. Failures are dropped.
void unregister_manager_handlers(VelmoraObject& object);

// What destroy() does: every registration with Windows taken back, the registry emptied, every callback
// cancelled and released, the manager let go. Never fails.
void stop_monitoring(VelmoraObject& object);

// Adds the environment cleanup hook, once; removes it (stopping nothing). Main thread only.
void watch_environment(VelmoraObject& object);
void stop_watching_environment(VelmoraObject& object);

}  // namespace velmora
