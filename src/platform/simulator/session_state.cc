/*
 * Copies a scripted session spec into the state the world keeps for that session, value by value,
 * with the thumbnail as the one part that changes form.
 */
#include "platform/simulator/session_state.h"

namespace velmora::sim {
namespace {

std::optional<ThumbnailContent> make_thumbnail(const ThumbnailSpec& layout) {
  if (!layout.present) return std::nullopt;
  // The bytes are copied once into a const block that later copies of the content share. A present
  // thumbnail with no bytes still gets a block of size 0, which differs from the nullopt of an
  // absent one.
  return ThumbnailContent{std::make_shared<const std::vector<std::uint8_t>>(layout.bytes), layout.firstReadLimit,
                          layout.freshResultBuffer};
}

MediaState make_media_state(const MediaSpec& layout) {
  MediaState media;
  media.available = layout.available;
  media.title = layout.title;
  media.artist = layout.artist;
  media.album_title = layout.albumTitle;
  media.album_artist = layout.albumArtist;
  media.genres_null = layout.genresNull;
  media.genres = layout.genres;
  media.album_track_count = layout.albumTrackCount;
  media.track_number = layout.trackNumber;
  media.thumbnail = make_thumbnail(layout.thumbnail);
  return media;
}

}  // namespace

SessionState make_session_state(const SessionSpec& layout) {
  return SessionState{layout.sourceAppId, make_media_state(layout.media), layout.playback, layout.timeline};
}

}  // namespace velmora::sim
