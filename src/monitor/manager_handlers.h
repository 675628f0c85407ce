// The two manager-level handlers. Each holds its own manager reference and a share of the MonitorState, so an
// invocation already running when destroy() unregisters it completes safely. Invoked on Windows worker
// threads; Invoke always returns S_OK and reports nothing to Windows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/agile_handler.h"
#include "monitor/monitor_state.h"
#include "platform/com_ptr.h"

namespace velmora {

// What both manager handlers hold: their own manager reference and a share of the MonitorState.
template <class Delegate, class Derived>
class ManagerHandler : public AgileHandler<Delegate, Derived> {
 public:
  ManagerHandler(platform::com_ptr<platform::Manager> manager, std::shared_ptr<MonitorState> state)
      : manager_(std::move(manager)), state_(std::move(state)) {}

 protected:
  const platform::com_ptr<platform::Manager> manager_;
  const std::shared_ptr<MonitorState> state_;
};

// Turns "the set of sessions changed" into additions (registered and reported in list order) and removals
// (reported after every addition). Holds the MonitorState lock for the whole comparison, snapshot building
// included.
class SessionsChangedHandler final : public ManagerHandler<platform::SessionsChangedDelegate, SessionsChangedHandler> {
 public:
  using ManagerHandler::ManagerHandler;
  HRESULT STDMETHODCALLTYPE Invoke(platform::Manager* sender,
                                   platform::mc::ISessionsChangedEventArgs* args) noexcept override;
};

// Reports the id of the new current session, every time, even when it is the same as before.
class CurrentSessionChangedHandler final
    : public ManagerHandler<platform::CurrentSessionChangedDelegate, CurrentSessionChangedHandler> {
 public:
  using ManagerHandler::ManagerHandler;
  HRESULT STDMETHODCALLTYPE Invoke(platform::Manager* sender,
                                   platform::mc::ICurrentSessionChangedEventArgs* args) noexcept override;
};

// Registers every listed session not in the registry yet, in list order, and gives the ids of every listed
// session whose id could be read; nothing when the list's size cannot be read. Caller holds state.lock.
std::optional<std::vector<std::string>> register_listed_sessions(MonitorState& state, platform::SessionList* list);

}  // namespace velmora
