// Walking the manager's session list, shared by the query functions. Failures of the list itself end the walk
// quietly; an index whose session cannot be had is skipped. Any thread.
#pragma once

#include <functional>
#include <string>

#include "platform/com_ptr.h"
#include "platform/winrt.h"

namespace velmora {

enum class LookupStep { kContinue, kStop };

// Calls `visit` for each session of the manager's list, in list order, until it answers kStop.
void for_each_listed_session(platform::Manager* manager,
                             const std::function<LookupStep(platform::com_ptr<platform::Session>)>& visit);

// The first listed session whose source app id equals `id` byte for byte, or null.
platform::com_ptr<platform::Session> find_session_by_id(platform::Manager* manager, const std::string& id);

}  // namespace velmora
