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
  std::optional<EventRegistrationToken> sessionsChangedToken;
  std::optional<EventRegistrationToken> currentSessionChangedToken;
  std::shared_ptr<MonitorState> state = std::make_shared<MonitorState>();
  platform::com_ptr<platform::Manager> manager;  // present between initialize() and destroy()
};

// Attaches a new native object to `receiver`. Gives the status of the failing step.
napi_status attach_velmora_object(napi_env env, napi_value receiver);

// The native object of `receiver`; "InvalidArg" when it carries none, or one that is not ours.
Result<VelmoraObject*> unwrap_instance(napi_env env, napi_value receiver);

}  // namespace velmora
