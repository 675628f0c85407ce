// What a session hands out for one read: media properties, playback information and timeline properties, each
// a fixed copy of the cached state taken when it was asked for. Any thread.
#pragma once

#include "platform/mpris/player_state.h"
#include "platform/standin/object.h"

namespace velmora::mpris {

class MediaPropertiesObject final : public standin::Object<MediaPropertiesObject, platform::MediaProperties> {
 public:
  explicit MediaPropertiesObject(MediaFields media);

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
  const MediaFields media_;
};

class PlaybackInfoObject final : public standin::Object<PlaybackInfoObject, platform::PlaybackInfo> {
 public:
  explicit PlaybackInfoObject(int status);

  HRESULT STDMETHODCALLTYPE get_PlaybackStatus(
      ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus* value) override;
  // MPRIS has no playback type: always a null reference.
  HRESULT STDMETHODCALLTYPE get_PlaybackType(platform::PlaybackTypeReference** value) override;

 private:
  const int status_;
};

// Times in 100 ns units.
class TimelineObject final : public standin::Object<TimelineObject, platform::TimelineProperties> {
 public:
  TimelineObject(INT64 position, INT64 end_time);

  HRESULT STDMETHODCALLTYPE get_StartTime(ABI::Windows::Foundation::TimeSpan* value) override;
  HRESULT STDMETHODCALLTYPE get_EndTime(ABI::Windows::Foundation::TimeSpan* value) override;
  HRESULT STDMETHODCALLTYPE get_Position(ABI::Windows::Foundation::TimeSpan* value) override;

 private:
  const INT64 position_;
  const INT64 end_time_;
};

}  // namespace velmora::mpris
