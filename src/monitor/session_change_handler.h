// The three per-session change handlers. Each reads its part of the session afresh when Windows raises the
// event and hands it, labelled with the id read at registration, to the callbacks copied at registration.
// They touch no shared mutable state (the MonitorState is not used), so overlapping invocations on Windows
// worker threads need no lock. Invoke always returns S_OK.
#pragma once

#include <string>
#include <utility>

#include "monitor/agile_handler.h"
#include "monitor/callback_handle.h"
#include "platform/com_ptr.h"
#include "utils/session_builder.h"

namespace velmora {

// Kind: a policy with the delegate, the event-args interface, and `read(session, id)` giving the payload to
// report or nothing.
template <class Kind>
class SessionChangeHandler final : public AgileHandler<typename Kind::Delegate, SessionChangeHandler<Kind>> {
 public:
  SessionChangeHandler(CallbackList callbacks, std::string source_app_id, platform::com_ptr<platform::Session> session)
      : callbacks_(std::move(callbacks)),
        source_app_id_(std::make_shared<const std::string>(std::move(source_app_id))),
        session_(std::move(session)) {}

  HRESULT STDMETHODCALLTYPE Invoke(platform::Session* /*sender*/, typename Kind::Args* /*args*/) noexcept override {
    std::optional<Payload> payload = Kind::read(session_.get(), source_app_id_);
    if (payload) notify_callbacks(callbacks_, std::move(*payload));
    return S_OK;
  }

 private:
  const CallbackList callbacks_;
  const SourceId source_app_id_;
  const platform::com_ptr<platform::Session> session_;
};

struct MediaPropertiesChange {
  using Delegate = platform::MediaPropertiesChangedDelegate;
  using Args = platform::mc::IMediaPropertiesChangedEventArgs;
  static std::optional<Payload> read(platform::Session* session, const SourceId& source_app_id) {
    auto media = read_media(session);
    if (!media || !media.value()) return std::nullopt;
    return Payload(MediaPropsEvent{source_app_id, std::move(*media.value())});
  }
};

struct PlaybackInfoChange {
  using Delegate = platform::PlaybackInfoChangedDelegate;
  using Args = platform::mc::IPlaybackInfoChangedEventArgs;
  static std::optional<Payload> read(platform::Session* session, const SourceId& source_app_id) {
    auto playback = read_playback(session);
    if (!playback) return std::nullopt;
    return Payload(PlaybackInfoEvent{source_app_id, playback.value()});
  }
};

struct TimelinePropertiesChange {
  using Delegate = platform::TimelinePropertiesChangedDelegate;
  using Args = platform::mc::ITimelinePropertiesChangedEventArgs;
  static std::optional<Payload> read(platform::Session* session, const SourceId& source_app_id) {
    auto timeline = read_timeline(session);
    if (!timeline) return std::nullopt;
    return Payload(TimelinePropsEvent{source_app_id, timeline.value()});
  }
};

using MediaPropertiesChangedHandler = SessionChangeHandler<MediaPropertiesChange>;
using PlaybackInfoChangedHandler = SessionChangeHandler<PlaybackInfoChange>;
using TimelinePropertiesChangedHandler = SessionChangeHandler<TimelinePropertiesChange>;

}  // namespace velmora
