/*
 * Acts as one media session, with a state that update can replace while other threads read it and
 * an event source for each of the three session events. mutex_ guards only the state. The getters
 * for media, timeline and playback copy their part under the lock and build the returned object
 * after letting it go, so what they return is a snapshot. raise calls the handlers without holding
 * mutex_, so a handler can call the getters of the same session. update does not raise anything;
 * events are raised separately.
 */
#include "platform/simulator/session_object.h"

#include "platform/simulator/event_args.h"
#include "platform/simulator/media_properties_object.h"
#include "platform/simulator/playback_info_object.h"
#include "platform/simulator/timeline_object.h"
#include "platform/standin/async_operation.h"
#include "platform/standin/hstring.h"

namespace velmora::sim {

namespace mc = ABI::Windows::Media::Control;

namespace {

template <class ArgumentsInterface, class Delegate>
void raise_on(platform::Session* sender, const char* kind, standin::EventSource<Delegate>& source) {
  // A new arguments object is made for each raise and held until invoke returns. If it cannot be
  // made, the event is dropped.
  auto arguments = standin::make_object<EventArgsObject<ArgumentsInterface>>(kind);
  if (arguments) source.invoke(sender, static_cast<ArgumentsInterface*>(arguments.get()));
}

}  // namespace

SessionObject::SessionObject(SessionKey key, SessionState state) : Object({"Session", key}), state_(std::move(state)) {}

void SessionObject::update(SessionState state) {
  // Declared before the lock so that it is destroyed after it: the old state's strings and lists
  // are freed once mutex_ is released, and readers do not wait for that.
  SessionState replaced;
  std::lock_guard lock(mutex_);
  replaced = std::exchange(state_, std::move(state));
}

// Closes the event sources only. The state stays, so the getters still answer for a closed
// session.
void SessionObject::close() {
  media_properties_changed_.close();
  playback_info_changed_.close();
  timeline_properties_changed_.close();
}

void SessionObject::raise(Event event) {
  switch (event) {
    case Event::MediaPropertiesChanged:
      raise_on<mc::IMediaPropertiesChangedEventArgs>(this, "MediaPropertiesChangedEventArgs",
                                                     media_properties_changed_);
      break;
    case Event::PlaybackInfoChanged:
      raise_on<mc::IPlaybackInfoChangedEventArgs>(this, "PlaybackInfoChangedEventArgs", playback_info_changed_);
      break;
    case Event::TimelinePropertiesChanged:
      raise_on<mc::ITimelinePropertiesChangedEventArgs>(this, "TimelinePropertiesChangedEventArgs",
                                                        timeline_properties_changed_);
      break;
    // These belong to the manager and do nothing here. Naming them in place of a default lets the
    // compiler warn when a new Event is not handled.
    case Event::SessionsChanged:
    case Event::CurrentSessionChanged:
      break;
  }
}

void SessionObject::drop_state() noexcept {
  // close does not take mutex_, so it can run before the lock below.
  close();
  // As in update, the order of declarations puts the freeing of the state after the unlock.
  SessionState dropped;
  std::lock_guard lock(mutex_);
  dropped = std::move(state_);
}

HRESULT SessionObject::get_SourceAppUserModelId(HSTRING* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = standin::check_call("Session.get_SourceAppUserModelId", scope())) return fault->apply();
  // The string is made while the lock is held, because it is read straight from state_ and update
  // could replace it meanwhile.
  std::lock_guard lock(mutex_);
  return standin::make_hstring(state_.source_app_id, value);
}

HRESULT SessionObject::TryGetMediaPropertiesAsync(platform::MediaPropertiesOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  if (auto fault = standin::check_call("Session.TryGetMediaPropertiesAsync", scope())) return fault->apply();
  MediaState media;
  {
    // The copy fixes what the operation will give. If the state says track A here and update
    // brings track B a moment later, the result still describes A.
    std::lock_guard lock(mutex_);
    media = state_.media;
  }
  platform::com_ptr<platform::MediaProperties> properties;
  // When media is not available the call still succeeds, and the operation is started with null
  // properties as its result.
  if (media.available) {
    properties = standin::as_interface<platform::MediaProperties>(
        standin::make_object<MediaPropertiesObject>(key(), std::move(media)));
    // The check sits inside the branch because null has two meanings: here it is a failed
    // allocation, outside it means that no media is available.
    if (!properties) return E_OUTOFMEMORY;
  }
  using Operation = standin::AsyncOperation<mc::GlobalSystemMediaTransportControlsSessionMediaProperties*>;
  return standin::start_async<Operation>({"MediaPropertiesOperation", scope()}, "Session.TryGetMediaPropertiesAsync",
                                         std::move(properties), operation);
}

HRESULT SessionObject::GetTimelineProperties(platform::TimelineProperties** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (auto fault = standin::check_call("Session.GetTimelineProperties", scope())) return fault->apply();
  TimelineSpec timeline;
  {
    // Position and other timeline values are copied together, so the object does not mix values
    // from before and after an update.
    std::lock_guard lock(mutex_);
    timeline = state_.timeline;
  }
  return standin::give(standin::make_object<TimelineObject>(key(), timeline), result);
}

HRESULT SessionObject::GetPlaybackInfo(platform::PlaybackInfo** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (auto fault = standin::check_call("Session.GetPlaybackInfo", scope())) return fault->apply();
  PlaybackSpec playback;
  {
    // The lock covers the copy alone; making the object and handing it over happen outside it.
    std::lock_guard lock(mutex_);
    playback = state_.playback;
  }
  return standin::give(standin::make_object<PlaybackInfoObject>(key(), playback), result);
}

// Shared by the three add methods. The token is set to 0 first, so a planned fault, which returns
// before the handler is added, leaves no stale token behind.
template <class Delegate>
HRESULT SessionObject::add_handler(const char* operation, standin::EventSource<Delegate>& source, Delegate* handler,
                                   EventRegistrationToken* token) {
  if (token != nullptr) *token = EventRegistrationToken{0};
  if (auto fault = standin::check_call(operation, scope())) return fault->apply();
  return source.add(handler, token);
}

template <class Delegate>
HRESULT SessionObject::remove_handler(const char* operation, standin::EventSource<Delegate>& source,
                                      EventRegistrationToken token) {
  // A planned fault leaves the handler in place, so events keep reaching it until a later removal
  // succeeds or the source is closed.
  if (auto fault = standin::check_call(operation, scope())) return fault->apply();
  return source.remove(token);
}

HRESULT SessionObject::add_TimelinePropertiesChanged(platform::TimelinePropertiesChangedDelegate* handler,
                                                     EventRegistrationToken* token) {
  return add_handler("Session.add_TimelinePropertiesChanged", timeline_properties_changed_, handler, token);
}
HRESULT SessionObject::remove_TimelinePropertiesChanged(EventRegistrationToken token) {
  return remove_handler("Session.remove_TimelinePropertiesChanged", timeline_properties_changed_, token);
}
HRESULT SessionObject::add_PlaybackInfoChanged(platform::PlaybackInfoChangedDelegate* handler,
                                               EventRegistrationToken* token) {
  return add_handler("Session.add_PlaybackInfoChanged", playback_info_changed_, handler, token);
}
HRESULT SessionObject::remove_PlaybackInfoChanged(EventRegistrationToken token) {
  return remove_handler("Session.remove_PlaybackInfoChanged", playback_info_changed_, token);
}
HRESULT SessionObject::add_MediaPropertiesChanged(platform::MediaPropertiesChangedDelegate* handler,
                                                  EventRegistrationToken* token) {
  return add_handler("Session.add_MediaPropertiesChanged", media_properties_changed_, handler, token);
}
HRESULT SessionObject::remove_MediaPropertiesChanged(EventRegistrationToken token) {
  return remove_handler("Session.remove_MediaPropertiesChanged", media_properties_changed_, token);
}

}  // namespace velmora::sim
