// A session's playback information, read from the world when GetPlaybackInfo was called. PlaybackType is a new
// IReference each call, or null when the world says the type is absent. Operation names:
// "PlaybackInfo.get_PlaybackStatus", "PlaybackInfo.get_PlaybackType", "PlaybackTypeReference.get_Value".
// Any thread.
#pragma once

#include "platform/simulator/simulator.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class PlaybackInfoObject final : public standin::Object<PlaybackInfoObject, platform::PlaybackInfo> {
 public:
  PlaybackInfoObject(SessionKey session, const PlaybackSpec& playback);

  HRESULT STDMETHODCALLTYPE get_PlaybackStatus(
      ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus* value) override;
  HRESULT STDMETHODCALLTYPE get_PlaybackType(platform::PlaybackTypeReference** value) override;

 private:
  const PlaybackSpec playback_;
};

}  // namespace velmora::sim
