#include "platform/simulator/session_state.h"

namespace velmora::sim {
namespace {

std::optional<ThumbnailContent> make_thumbnail(const ThumbnailSpec& spec) {
  if (!spec.present) return std::nullopt;
  return ThumbnailContent{std::make_shared<const std::vector<std::uint8_t>>(spec.bytes), spec.firstReadLimit};
}

MediaState make_media_state(const MediaSpec& spec) {
  MediaState media;
  media.available = spec.available;
  media.title = spec.title;
  media.artist = spec.artist;
  media.album_title = spec.albumTitle;
  media.album_artist = spec.albumArtist;
  media.genres_null = spec.genresNull;
  media.genres = spec.genres;
  media.album_track_count = spec.albumTrackCount;
  media.track_number = spec.trackNumber;
  media.thumbnail = make_thumbnail(spec.thumbnail);
  return media;
}

}  // namespace

SessionState make_session_state(const SessionSpec& spec) {
  return SessionState{spec.sourceAppId, make_media_state(spec.media), spec.playback, spec.timeline};
}

}  // namespace velmora::sim
