// MonitorState: what one Velmora instance shares with the event handlers it registers. Counted atomically
// (std::shared_ptr): owned by the native Velmora object and by each manager event handler, so it outlives a
// collected JavaScript object for as long as Windows holds such a handler, and its last owner may be a handler
// released on a Windows worker thread.
//
// Lock order: `lock`, then a CallbackHandle's delivery lock (inside notify_callbacks or a handle's release).
// Nothing else is taken under it.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

#include "monitor/callback_handle.h"
#include "monitor/session_subscription.h"

namespace velmora {

struct MonitorState {
  std::mutex lock;  // guards every field below
  CallbackList sessionAddedCallbacks;
  CallbackList sessionRemovedCallbacks;
  CallbackList mediaPropertiesChangedCallbacks;
  CallbackList playbackInfoChangedCallbacks;
  CallbackList timelinePropertiesChangedCallbacks;
  CallbackList currentSessionChangedCallbacks;
  std::unordered_map<std::string, SessionSubscription> sessions;  // by source app id, compared byte for byte
  // True from initialize() to destroy(). A sessions-changed invocation that was already running when destroy()
  // unregistered its handler, and gets the lock only afterwards, finds it false and registers nothing: what it
  // registered then would be out of destroy()'s reach, subscribed with Windows for good.
  bool monitoring = false;

  MonitorState() = default;
  MonitorState(const MonitorState&) = delete;
  MonitorState& operator=(const MonitorState&) = delete;

  // The last owner tears down the registry (dropping sessions, unregistering nothing), then the lists in the
  // order above.
  ~MonitorState() {
    sessions.clear();
    clear_callback_lists();
  }

  // Empties the six lists in declaration order. Caller holds `lock` (or is the last owner).
  void clear_callback_lists() {
    for (CallbackList* list : callback_lists()) list->clear();
  }

  // Cancels every handle of the six lists (what is queued for them is dropped), then empties the lists. Main
  // thread only; caller holds `lock`.
  void cancel_callbacks() {
    for (CallbackList* list : callback_lists()) {
      for (const auto& handle : *list) handle->cancel();
    }
    clear_callback_lists();
  }

 private:
  std::array<CallbackList*, 6> callback_lists() {
    return {&sessionAddedCallbacks,
            &sessionRemovedCallbacks,
            &mediaPropertiesChangedCallbacks,
            &playbackInfoChangedCallbacks,
            &timelinePropertiesChangedCallbacks,
            &currentSessionChangedCallbacks};
  }
};

}  // namespace velmora
