/*
 * Answers the media property getters from a MediaState held by value, so later changes to the
 * session do not show here. Text and number getters go through give_text and give_count, while
 * genres and the thumbnail build a new object for the caller. In all of them the output is cleared
 * before a planned fault is looked up, so a faulted call leaves null or 0 behind.
 */
#include "platform/simulator/media_properties_object.h"

#include "platform/simulator/thumbnail_stream.h"
#include "platform/standin/hstring.h"
#include "platform/standin/vector_view.h"

namespace velmora::sim {

using GenreView = standin::VectorView<HSTRING>;

MediaPropertiesObject::MediaPropertiesObject(SessionKey session, MediaState media)
    : Object({"MediaProperties", session}), media_(std::move(media)) {}

HRESULT MediaPropertiesObject::get_Title(HSTRING* value) {
  return give_text("MediaProperties.get_Title", media_.title, value);
}
HRESULT MediaPropertiesObject::get_AlbumArtist(HSTRING* value) {
  return give_text("MediaProperties.get_AlbumArtist", media_.album_artist, value);
}
HRESULT MediaPropertiesObject::get_Artist(HSTRING* value) {
  return give_text("MediaProperties.get_Artist", media_.artist, value);
}
HRESULT MediaPropertiesObject::get_AlbumTitle(HSTRING* value) {
  return give_text("MediaProperties.get_AlbumTitle", media_.album_title, value);
}
HRESULT MediaPropertiesObject::get_TrackNumber(INT32* value) {
  return give_count("MediaProperties.get_TrackNumber", media_.track_number, value);
}
HRESULT MediaPropertiesObject::get_AlbumTrackCount(INT32* value) {
  return give_count("MediaProperties.get_AlbumTrackCount", media_.album_track_count, value);
}

HRESULT MediaPropertiesObject::get_Genres(platform::GenreList** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = standin::check_call("MediaProperties.get_Genres", scope())) return fault->apply();
  // A null list and an empty one are different answers: genres_null gives S_OK with no list, while
  // an empty genres vector gives a list object with no entries.
  if (media_.genres_null) return S_OK;
  std::vector<GenreView::Entry> entries;
  entries.reserve(media_.genres.size());
  // The entries carry this object's session, so a fault planned for one session can be told apart
  // from those for others.
  for (const Text& genre : media_.genres) entries.push_back({genre, scope()});
  return standin::give(standin::make_object<GenreView>(standin::ObjectTraits{"GenreList", scope()}, std::move(entries)),
                       value);
}

HRESULT MediaPropertiesObject::get_Thumbnail(ABI::Windows::Storage::Streams::IRandomAccessStreamReference** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = standin::check_call("MediaProperties.get_Thumbnail", scope())) return fault->apply();
  // No thumbnail is a success with a null reference, not an error.
  if (!media_.thumbnail) return S_OK;
  // The constructor always passes a session to Object, which is why scope() can be dereferenced
  // without a check.
  return standin::give(standin::make_object<StreamReferenceObject>(*scope(), *media_.thumbnail), value);
}

// The caller gets a string made from text by make_hstring, whose result is also the result of the
// getter.
HRESULT MediaPropertiesObject::give_text(const char* operation, const Text& text, HSTRING* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = standin::check_call(operation, scope())) return fault->apply();
  return standin::make_hstring(text, value);
}

// After a fault the 0 looks like a real count, so callers have to go by the HRESULT.
HRESULT MediaPropertiesObject::give_count(const char* operation, INT32 count, INT32* value) {
  if (value == nullptr) return E_POINTER;
  *value = 0;
  if (auto fault = standin::check_call(operation, scope())) return fault->apply();
  *value = count;
  return S_OK;
}

}  // namespace velmora::sim
