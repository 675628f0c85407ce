/*
 * Implements the objects that carry one read of a session's state to the caller. Their values are
 * set in the constructor and const afterwards, so the getters need no lock and later updates of
 * the session do not show in them. Simple getters go through small helpers that check the out
 * pointer and convert; the genre list and the thumbnail reference are built anew on each call.
 */
#include "platform/mpris/snapshot_objects.h"

#include "platform/mpris/text_units.h"
#include "platform/mpris/thumbnail_stream.h"
#include "platform/standin/hstring.h"
#include "platform/standin/vector_view.h"

namespace velmora::mpris {
namespace {

using GenreView = standin::VectorView<HSTRING>;

// Converts from UTF-8 on each call, since the fields are kept as the player published them.
HRESULT give_text(const std::string& text, HSTRING* value) {
  if (value == nullptr) return E_POINTER;
  return standin::make_hstring(utf16_units(text), value);
}

HRESULT give_count(INT32 count, INT32* value) {
  if (value == nullptr) return E_POINTER;
  *value = count;
  return S_OK;
}

// The duration is already in units of 100 ns, so 10,000,000 is one second; scaling from
// microseconds is the session's part.
HRESULT give_time(INT64 duration, ABI::Windows::Foundation::TimeSpan* value) {
  if (value == nullptr) return E_POINTER;
  *value = ABI::Windows::Foundation::TimeSpan{duration};
  return S_OK;
}

}  // namespace

MediaPropertiesObject::MediaPropertiesObject(MediaFields media)
    : Object({"MediaProperties"}), media_(std::move(media)) {}

HRESULT MediaPropertiesObject::get_Title(HSTRING* value) { return give_text(media_.title, value); }
HRESULT MediaPropertiesObject::get_AlbumArtist(HSTRING* value) { return give_text(media_.album_artist, value); }
HRESULT MediaPropertiesObject::get_Artist(HSTRING* value) { return give_text(media_.artist, value); }
HRESULT MediaPropertiesObject::get_AlbumTitle(HSTRING* value) { return give_text(media_.album_title, value); }
HRESULT MediaPropertiesObject::get_TrackNumber(INT32* value) { return give_count(media_.track_number, value); }
HRESULT MediaPropertiesObject::get_AlbumTrackCount(INT32* value) { return give_count(media_.album_track_count, value); }

HRESULT MediaPropertiesObject::get_Genres(platform::GenreList** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  std::vector<GenreView::Entry> entries;
  entries.reserve(media_.genres.size());
  for (const std::string& genre : media_.genres) entries.push_back({utf16_units(genre), std::nullopt});
  // A track without genres gives an empty list object, not null, so callers can iterate without a
  // special case.
  return standin::give(standin::make_object<GenreView>(standin::ObjectTraits{"GenreList"}, std::move(entries)), value);
}

HRESULT MediaPropertiesObject::get_Thumbnail(ABI::Windows::Storage::Streams::IRandomAccessStreamReference** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  // Success with a null reference means that there is no thumbnail. This is where the player's art
  // URL is first tested; until here it is carried along as plain text.
  if (!is_readable_art_url(media_.art_url)) return S_OK;
  return standin::give(standin::make_object<StreamReferenceObject>(media_.art_url), value);
}

// Expects a code from status_code: the getter casts it to the platform's enumeration without
// checking the range.
PlaybackInfoObject::PlaybackInfoObject(int status) : Object({"PlaybackInfo"}), status_(status) {}

HRESULT PlaybackInfoObject::get_PlaybackStatus(
    ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus* value) {
  if (value == nullptr) return E_POINTER;
  *value = static_cast<ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus>(status_);
  return S_OK;
}

HRESULT PlaybackInfoObject::get_PlaybackType(platform::PlaybackTypeReference** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  // Null with S_OK says that the type is unknown; an error code would look like a failed read.
  return S_OK;
}

// Both times come from one moment and do not advance: a caller that wants a newer position asks
// the session for a new object.
TimelineObject::TimelineObject(INT64 position, INT64 end_time)
    : Object({"TimelineProperties"}), position_(position), end_time_(end_time) {}

// The timeline begins at zero, so the end time is also the track's length.
HRESULT TimelineObject::get_StartTime(ABI::Windows::Foundation::TimeSpan* value) { return give_time(0, value); }
HRESULT TimelineObject::get_EndTime(ABI::Windows::Foundation::TimeSpan* value) { return give_time(end_time_, value); }
HRESULT TimelineObject::get_Position(ABI::Windows::Foundation::TimeSpan* value) { return give_time(position_, value); }

}  // namespace velmora::mpris
