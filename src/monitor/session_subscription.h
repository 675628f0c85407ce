// SessionSubscription: a registry entry, the session and the tokens of its three change registrations.
// Dropping it releases the session reference and unregisters nothing; unregister() does that.
#pragma once

#include <optional>

#include "platform/com_ptr.h"
#include "platform/winrt.h"

namespace velmora {

struct SessionSubscription {
  platform::com_ptr<platform::Session> session;
  std::optional<EventRegistrationToken> mediaPropertiesChangedToken;
  std::optional<EventRegistrationToken> playbackInfoChangedToken;
  std::optional<EventRegistrationToken> timelinePropertiesChangedToken;

  // Takes each present token out and removes its registration: media, playback, then timeline. Failures are
  // dropped.
  void unregister();
};

}  // namespace velmora
