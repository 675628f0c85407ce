/*
 * Takes back a session's change registrations through one template, given the matching remove
 * method for each token. An event whose token is absent is skipped.
 */
#include "monitor/session_subscription.h"

#include "platform/windows_failure.h"

namespace velmora {
namespace {

template <class Remove>
void remove_registration(platform::Session* session, std::optional<EventRegistrationToken>& token, Remove remove) {
  if (!token) return;
  // The token is emptied before the call, so a second unregister() does not remove the same
  // registration twice.
  const EventRegistrationToken taken = *std::exchange(token, std::nullopt);
  platform::drop_failure((session->*remove)(taken));
}

}  // namespace

void SessionSubscription::unregister() {
  if (!session) return;
  using platform::Session;
  remove_registration(session.get(), mediaPropertiesChangedToken, &Session::remove_MediaPropertiesChanged);
  remove_registration(session.get(), playbackInfoChangedToken, &Session::remove_PlaybackInfoChanged);
  remove_registration(session.get(), timelinePropertiesChangedToken, &Session::remove_TimelinePropertiesChanged);
}

}  // namespace velmora
