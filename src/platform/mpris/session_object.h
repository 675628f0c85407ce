// The session of one player (one bus name org.mpris.MediaPlayer2.<id>), with a stable identity while the player
// is on the bus. Its getters serve the state the bus thread last cached, so no read ever waits for the bus:
// the timeline's position is extrapolated to the moment of the call. When the player leaves the bus its events
// end and its media properties can no longer be had. Any thread; update, close and raise come from the bus
// service.
#pragma once

#include <mutex>
#include <string>

#include "platform/mpris/player_state.h"
#include "platform/standin/event_source.h"
#include "platform/standin/object.h"

namespace velmora::mpris {

enum class SessionEvent { MediaPropertiesChanged, PlaybackInfoChanged, TimelinePropertiesChanged };

class SessionObject final : public standin::Object<SessionObject, platform::Session> {
 public:
  explicit SessionObject(const std::string& source_app_id);

  void update(const PlayerState& state);
  void close();
  void raise(SessionEvent event);

  HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) override;
  HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(platform::MediaPropertiesOperation** operation) override;
  HRESULT STDMETHODCALLTYPE GetTimelineProperties(platform::TimelineProperties** result) override;
  HRESULT STDMETHODCALLTYPE GetPlaybackInfo(platform::PlaybackInfo** result) override;
  HRESULT STDMETHODCALLTYPE add_TimelinePropertiesChanged(platform::TimelinePropertiesChangedDelegate* handler,
                                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_TimelinePropertiesChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_PlaybackInfoChanged(platform::PlaybackInfoChangedDelegate* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_PlaybackInfoChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_MediaPropertiesChanged(platform::MediaPropertiesChangedDelegate* handler,
                                                       EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_MediaPropertiesChanged(EventRegistrationToken token) override;

 private:
  void drop_state() noexcept override { close(); }

  const std::u16string source_app_id_;
  mutable std::mutex mutex_;  // guards state_ and closed_; a leaf: nothing else is locked under it
  PlayerState state_;
  bool closed_ = false;
  standin::EventSource<platform::MediaPropertiesChangedDelegate> media_properties_changed_{"MediaPropertiesChanged"};
  standin::EventSource<platform::PlaybackInfoChangedDelegate> playback_info_changed_{"PlaybackInfoChanged"};
  standin::EventSource<platform::TimelinePropertiesChangedDelegate> timeline_properties_changed_{
      "TimelinePropertiesChanged"};
};

}  // namespace velmora::mpris
