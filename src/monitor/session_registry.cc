/*
 * Subscribes a session's change events, enters it in the registry and then reports it as added.
 * Each handler gets the callback list as it stands now, so a change callback added later does not
 * reach sessions registered before it.
 */
#include "monitor/session_registry.h"

#include "monitor/session_change_handler.h"

namespace velmora {

using platform::com_ptr;
using platform::Session;

void register_session(MonitorState& state, std::string source_app_id, com_ptr<Session> session) {
  SessionSubscription subscription;
  subscription.mediaPropertiesChangedToken = register_handler_or_drop(
      session.get(),
      new MediaPropertiesChangedHandler(copy_callback_list(state.mediaPropertiesChangedCallbacks), source_app_id,
                                        session.clone()),
      &Session::add_MediaPropertiesChanged);
  subscription.playbackInfoChangedToken =
      register_handler_or_drop(session.get(),
                               new PlaybackInfoChangedHandler(copy_callback_list(state.playbackInfoChangedCallbacks),
                                                              source_app_id, session.clone()),
                               &Session::add_PlaybackInfoChanged);
  subscription.timelinePropertiesChangedToken = register_handler_or_drop(
      session.get(),
      new TimelinePropertiesChangedHandler(copy_callback_list(state.timelinePropertiesChangedCallbacks), source_app_id,
                                           session.clone()),
      &Session::add_TimelinePropertiesChanged);
  subscription.session = session.clone();
  // The id is moved only here, at its last use, because each handler above needed its own copy.
  state.sessions.insert_or_assign(std::move(source_app_id), std::move(subscription));

  // The entry is already in the registry, so a session whose snapshot cannot be built stays
  // registered and subscribed but is not reported.
  auto snapshot = build_session_snapshot(session.get());
  if (snapshot && snapshot.value()) notify_callbacks(state.sessionAddedCallbacks, std::move(*snapshot.value()));
}

}  // namespace velmora
