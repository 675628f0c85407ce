// A session's media properties, read from the world when TryGetMediaPropertiesAsync was called. Each string
// getter gives a new HSTRING the caller deletes; Genres a new vector view of HSTRING each call (null when the
// world says genresNull); Thumbnail a new stream reference, or null. Operation names: "MediaProperties.get_Title",
// "get_Artist", "get_AlbumTitle", "get_AlbumArtist", "get_Genres", "get_AlbumTrackCount", "get_TrackNumber",
// "get_Thumbnail" (all "MediaProperties.<getter>"), and the genre list's "GenreList.get_Size", "GenreList.GetAt".
// Any thread.
#pragma once

#include "platform/simulator/session_state.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class MediaPropertiesObject final : public standin::Object<MediaPropertiesObject, platform::MediaProperties> {
 public:
  MediaPropertiesObject(SessionKey session, MediaState media);

  HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) override;
  HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) override;
  HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) override;
  HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) override;
  HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Genres(platform::GenreList** value) override;
  HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* value) override;
  HRESULT STDMETHODCALLTYPE
  get_Thumbnail(ABI::Windows::Storage::Streams::IRandomAccessStreamReference** value) override;

 private:
  HRESULT give_text(const char* operation, const Text& text, HSTRING* value);
  HRESULT give_count(const char* operation, INT32 count, INT32* value);
  void drop_state() noexcept override { media_ = MediaState{}; }

  MediaState media_;  // fixed when made; only drop_state changes it
};

}  // namespace velmora::sim
