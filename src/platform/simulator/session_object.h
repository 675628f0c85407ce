// The one object of a world session, with a stable identity for the session's life in the world. Its getters
// read the world's values at the moment of the call; later updates do not change objects already handed out
// (media properties, playback info, timeline). When the session leaves the world (the application closed it)
// its three events end: the handlers are released and later registrations keep nothing. Operation names:
// "Session.get_SourceAppUserModelId", "Session.TryGetMediaPropertiesAsync", "Session.GetPlaybackInfo",
// "Session.GetTimelineProperties", "Session.add_<Event>" and "Session.remove_<Event>" for MediaPropertiesChanged,
// PlaybackInfoChanged and TimelinePropertiesChanged. Any thread.
#pragma once

#include <mutex>

#include "platform/simulator/session_state.h"
#include "platform/standin/event_source.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class SessionObject final : public standin::Object<SessionObject, platform::Session> {
 public:
  SessionObject(SessionKey key, SessionState state);

  SessionKey key() const { return *scope(); }
  void update(SessionState state);
  // The application closed the session.
  void close();
  // Invokes the handlers of one of the three session events, with this session as the sender.
  void raise(Event event);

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
  void drop_state() noexcept override;
  template <class Delegate>
  HRESULT add_handler(const char* operation, standin::EventSource<Delegate>& source, Delegate* handler,
                      EventRegistrationToken* token);
  template <class Delegate>
  HRESULT remove_handler(const char* operation, standin::EventSource<Delegate>& source, EventRegistrationToken token);

  mutable std::mutex mutex_;
  SessionState state_;
  standin::EventSource<platform::MediaPropertiesChangedDelegate> media_properties_changed_{"MediaPropertiesChanged"};
  standin::EventSource<platform::PlaybackInfoChangedDelegate> playback_info_changed_{"PlaybackInfoChanged"};
  standin::EventSource<platform::TimelinePropertiesChangedDelegate> timeline_properties_changed_{
      "TimelinePropertiesChanged"};
};

}  // namespace velmora::sim
