// The session registry of a MonitorState: subscribing a session once, and taking it out again.
#pragma once

#include <string>

#include "monitor/monitor_state.h"
#include "platform/com_ptr.h"

namespace velmora {

// Subscribes the session's three change events with handlers carrying copies of the matching callback lists,
// records it under `source_app_id`, builds its snapshot and reports it to every onSessionAdded callback.
// Caller holds state.lock and has made sure the id is not registered yet. Every failure inside is absorbed.
// Blocks on Windows asynchronous operations while it builds the snapshot. Any thread.
void register_session(MonitorState& state, std::string source_app_id, platform::com_ptr<platform::Session> session);

}  // namespace velmora
