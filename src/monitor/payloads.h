// The records an event hands to each registered callback. Any thread; converted on the main thread.
#pragma once

#include <string>
#include <variant>

#include "utils/snapshots.h"

namespace velmora {

struct MediaPropsEvent {
  std::string sourceAppId;
  MediaSnapshot mediaProps;
};

struct PlaybackInfoEvent {
  std::string sourceAppId;
  PlaybackSnapshot playbackInfo;
};

struct TimelinePropsEvent {
  std::string sourceAppId;
  TimelineSnapshot timelineProps;
};

// A plain source app id is the payload of a removed session and of a new current session.
using Payload = std::variant<std::string, SessionSnapshot, MediaPropsEvent, PlaybackInfoEvent, TimelinePropsEvent>;

}  // namespace velmora
