// The records one media session is read into. Plain values that own their data: built on any thread, moved to
// the main thread whole and converted there. Field names are the JavaScript keys they become, in key order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utils/thumbnail_bytes.h"

namespace velmora {

struct MediaSnapshot {
  std::string title;
  std::string artist;
  std::string albumTitle;
  std::string albumArtist;
  std::vector<std::string> genres;
  std::uint32_t albumTrackCount = 0;  // negative Windows counts are stored as 0
  std::uint32_t trackNumber = 0;
  std::optional<ThumbnailBytes> thumbnail;  // present only when at least one byte could be read
};

struct PlaybackSnapshot {
  std::uint8_t playbackStatus = 0;  // 0 Closed, 1 Opened, 2 Changing, 3 Stopped, 4 Playing, 5 Paused
  std::uint8_t playbackType = 0;    // 0 Unknown, 1 Music, 2 Video, 3 Image
};

struct TimelineSnapshot {
  double position = 0;  // seconds
  double duration = 0;  // seconds: the end time, start time not subtracted
};

struct SessionSnapshot {
  std::string sourceAppId;
  MediaSnapshot media;
  PlaybackSnapshot playback;
  TimelineSnapshot timeline;
  double lastUpdatedTime = 0;  // whole milliseconds since 1970-01-01 UTC when the record was finished
};

}  // namespace velmora
