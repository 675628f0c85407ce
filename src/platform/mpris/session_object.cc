/*
 * Holds the latest state of one player behind a mutex and serves it to callers as separate
 * snapshot objects. The bus service pushes state in with update and then announces it with raise;
 * handlers are told that something changed and fetch the values through the getters, so the update
 * has to come first. Each getter copies what it needs under the lock and builds its result after
 * letting go. Closing ends the events and the media properties, while the timeline and playback
 * getters go on serving the last cached state.
 */
#include "platform/mpris/session_object.h"

#include "platform/mpris/completed_operation.h"
#include "platform/mpris/event_args.h"
#include "platform/mpris/snapshot_objects.h"
#include "platform/mpris/text_units.h"
#include "platform/standin/hstring.h"

namespace velmora::mpris {

namespace mc = ABI::Windows::Media::Control;

// The id is converted once and is const from then on, so its getter needs no lock.
SessionObject::SessionObject(const std::string& source_app_id)
    : Object({"Session"}), source_app_id_(utf16_units(source_app_id)) {}

void SessionObject::update(const PlayerState& state) {
  // The copy is made before locking, and the swap leaves the old state in this local, which is
  // declared before the lock and so is destroyed after the unlock. Readers wait only for the swap.
  PlayerState replaced = state;
  std::lock_guard lock(mutex_);
  std::swap(replaced, state_);
}

void SessionObject::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // The event sources are closed outside the block above because mutex_ is a leaf. drop_state
  // comes here too, so this can run again on a session that is already closed.
  media_properties_changed_.close();
  playback_info_changed_.close();
  timeline_properties_changed_.close();
}

// Runs without mutex_, so a handler called from here can use the getters, which lock it.
void SessionObject::raise(SessionEvent event) {
  switch (event) {
    case SessionEvent::MediaPropertiesChanged:
      raise_event<mc::IMediaPropertiesChangedEventArgs>(static_cast<platform::Session*>(this),
                                                        "MediaPropertiesChangedEventArgs", media_properties_changed_);
      break;
    case SessionEvent::PlaybackInfoChanged:
      raise_event<mc::IPlaybackInfoChangedEventArgs>(static_cast<platform::Session*>(this),
                                                     "PlaybackInfoChangedEventArgs", playback_info_changed_);
      break;
    case SessionEvent::TimelinePropertiesChanged:
      raise_event<mc::ITimelinePropertiesChangedEventArgs>(
          static_cast<platform::Session*>(this), "TimelinePropertiesChangedEventArgs", timeline_properties_changed_);
      break;
  }
}

HRESULT SessionObject::get_SourceAppUserModelId(HSTRING* value) {
  if (value == nullptr) return E_POINTER;
  return standin::make_hstring(source_app_id_, value);
}

// A player that has left the bus has no media properties: the operation completes with a null result.
HRESULT SessionObject::TryGetMediaPropertiesAsync(platform::MediaPropertiesOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  platform::com_ptr<platform::MediaProperties> properties;
  {
    std::unique_lock lock(mutex_);
    if (!closed_) {
      MediaFields media = state_.media;
      // Released early so that the object is built without the lock; the destructor of unique_lock
      // copes with a mutex already let go.
      lock.unlock();
      properties = standin::as_interface<platform::MediaProperties>(
          standin::make_object<MediaPropertiesObject>(std::move(media)));
      // A null object here means that memory ran out. It must not reach the operation below, where
      // null stands for a player that has left.
      if (!properties) return E_OUTOFMEMORY;
    }
  }
  using Operation = standin::AsyncOperation<mc::GlobalSystemMediaTransportControlsSessionMediaProperties*>;
  return give_completed<Operation>("MediaPropertiesOperation", std::move(properties), operation);
}

HRESULT SessionObject::GetTimelineProperties(platform::TimelineProperties** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  INT64 position = 0;
  INT64 end_time = 0;
  {
    std::lock_guard lock(mutex_);
    // Microseconds become units of 100 ns: 1,500,000 us gives 15,000,000. Position and length are
    // read under one lock, so both belong to the same state.
    position = state_.position_at(Clock::now()) * 10;
    end_time = state_.media.length_us * 10;
  }
  return standin::give(standin::make_object<TimelineObject>(position, end_time), result);
}

HRESULT SessionObject::GetPlaybackInfo(platform::PlaybackInfo** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  int status = 0;
  {
    std::lock_guard lock(mutex_);
    status = state_.status;
  }
  return standin::give(standin::make_object<PlaybackInfoObject>(status), result);
}

// Each event has its own source, so a token must go back to the remove method of the same event.
HRESULT SessionObject::add_TimelinePropertiesChanged(platform::TimelinePropertiesChangedDelegate* handler,
                                                     EventRegistrationToken* token) {
  return timeline_properties_changed_.add(handler, token);
}
HRESULT SessionObject::remove_TimelinePropertiesChanged(EventRegistrationToken token) {
  return timeline_properties_changed_.remove(token);
}
HRESULT SessionObject::add_PlaybackInfoChanged(platform::PlaybackInfoChangedDelegate* handler,
                                               EventRegistrationToken* token) {
  return playback_info_changed_.add(handler, token);
}
HRESULT SessionObject::remove_PlaybackInfoChanged(EventRegistrationToken token) {
  return playback_info_changed_.remove(token);
}
HRESULT SessionObject::add_MediaPropertiesChanged(platform::MediaPropertiesChangedDelegate* handler,
                                                  EventRegistrationToken* token) {
  return media_properties_changed_.add(handler, token);
}
HRESULT SessionObject::remove_MediaPropertiesChanged(EventRegistrationToken token) {
  return media_properties_changed_.remove(token);
}

}  // namespace velmora::mpris
