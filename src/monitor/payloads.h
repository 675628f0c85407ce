// The records an event hands to each registered callback. Any thread; converted on the main thread.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "utils/snapshots.h"

namespace velmora {

// The source app id a session's change handler labels its payloads with: made once at registration and shared
// by every payload, so that queueing one copies a count rather than the text.
using SourceId = std::shared_ptr<const std::string>;

struct MediaPropsEvent {
  SourceId sourceAppId;
  MediaSnapshot mediaProps;
};

struct PlaybackInfoEvent {
  SourceId sourceAppId;
  PlaybackSnapshot playbackInfo;
};

struct TimelinePropsEvent {
  SourceId sourceAppId;
  TimelineSnapshot timelineProps;
};

// A plain source app id is the payload of a removed session and of a new current session.
using Payload = std::variant<std::string, SessionSnapshot, MediaPropsEvent, PlaybackInfoEvent, TimelinePropsEvent>;

}  // namespace velmora
