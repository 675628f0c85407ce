/*
 * Reports a session's playback status and type from a constant copy of the spec, so no lock is
 * needed and later changes to the session do not show. Both getters clear the output before
 * looking for a planned fault.
 */
#include "platform/simulator/playback_info_object.h"

#include "platform/standin/value_reference.h"

namespace velmora::sim {

namespace mc = ABI::Windows::Media::Control;
using PlaybackType = ABI::Windows::Media::MediaPlaybackType;

PlaybackInfoObject::PlaybackInfoObject(SessionKey session, const PlaybackSpec& playback)
    : Object({"PlaybackInfo", session}), playback_(playback) {}

// The cast checks no range, so the status number set in the spec reaches the caller unchanged.
HRESULT PlaybackInfoObject::get_PlaybackStatus(mc::GlobalSystemMediaTransportControlsSessionPlaybackStatus* value) {
  if (value == nullptr) return E_POINTER;
  *value = {};
  if (auto fault = standin::check_call("PlaybackInfo.get_PlaybackStatus", scope())) return fault->apply();
  *value = static_cast<mc::GlobalSystemMediaTransportControlsSessionPlaybackStatus>(playback_.status);
  return S_OK;
}

HRESULT PlaybackInfoObject::get_PlaybackType(platform::PlaybackTypeReference** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = standin::check_call("PlaybackInfo.get_PlaybackType", scope())) return fault->apply();
  // An absent type is S_OK with null, which callers must tell apart from a reference holding a
  // type.
  if (!playback_.typePresent) return S_OK;
  auto reference = standin::make_object<standin::ValueReference<PlaybackType>>(
      standin::ObjectTraits{"PlaybackTypeReference", scope()}, static_cast<PlaybackType>(playback_.type));
  return standin::give(std::move(reference), value);
}

}  // namespace velmora::sim
