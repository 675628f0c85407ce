// What the simulated world holds for one session: the test's SessionSpec, with the thumbnail's bytes in one
// shared immutable block so that media snapshots and opened streams share them instead of copying. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/simulator/simulator.h"

namespace velmora::sim {

struct ThumbnailContent {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::uint32_t first_read_limit = 0;  // non-zero: the first read of an opened stream gives at most this many
  bool fresh_result_buffer = false;    // reads complete with a buffer of their own, not the one passed in
};

struct MediaState {
  bool available = true;
  Text title, artist, album_title, album_artist;
  bool genres_null = false;
  std::vector<Text> genres;
  std::int32_t album_track_count = 0;
  std::int32_t track_number = 0;
  std::optional<ThumbnailContent> thumbnail;
};

struct SessionState {
  Text source_app_id;
  MediaState media;
  PlaybackSpec playback;
  TimelineSpec timeline;
};

SessionState make_session_state(const SessionSpec& layout);

}  // namespace velmora::sim
