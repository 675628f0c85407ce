/*
 * Turns session records into JavaScript objects one property at a time, moving the owned data down
 * through the calls. session_to_js builds the outer object and has the media, playback and
 * timeline converters each attach a child to it, while the optional and list forms wrap that same
 * function. The first failing step ends the conversion and its error is returned in place of the
 * object. A child is attached to its parent only after its own properties are set, so a failed
 * child does not appear half filled.
 */
#include "utils/js_conversions.h"

#include <utility>

#include "utils/js_values.h"

namespace velmora {
namespace {

// Makes a value with `make` and sets it on `object` under `key`.
template <class Make>
Result<Done> put(napi_env env, napi_value object, const char* key, Make&& make) {
  // Calls `make` once, before the key is touched, so a failed value leaves `object` unchanged. The
  // callers' lambdas capture by reference, which holds because they run here and are not stored.
  auto value = std::forward<Make>(make)();
  if (!value) return value.take_error();
  return set_property(env, object, key, value.value());
}

Result<Done> put_string(napi_env env, napi_value object, const char* key, std::string text) {
  return put(env, object, key, [&] { return make_string(env, text); });
}

Result<napi_value> genres_to_js(napi_env env, std::vector<std::string> genres) {
  auto array = make_array(env, genres.size());
  if (!array) return array;
  for (std::uint32_t index = 0; index < genres.size(); ++index) {
    auto genre = make_string(env, genres[index]);
    if (!genre) return genre;
    if (auto placed = set_element(env, array.value(), index, genre.value()); !placed) return placed.take_error();
  }
  return array;
}

// Finalizer of the external Buffer. The share rebuilt from the hint is a temporary, so its
// destructor runs at the end of the statement, lowers the count and deletes the block if this was
// the last share. The data pointer is not freed, because the block owns those bytes.
void release_thumbnail_share(napi_env /*env*/, void* /*data*/, void* share) noexcept {
  ThumbnailBytes::from_opaque(share);
}

// Chains steps that give Result<Done>, stopping at the first error.
#define VELMORA_RETURN_IF_ERROR(step)                                                   \
  do {                                                                                  \
    if (auto velmora_step_ = (step); !velmora_step_) return velmora_step_.take_error(); \
  } while (false)

}  // namespace

Result<napi_value> thumbnail_to_buffer(napi_env env, ThumbnailBytes bytes) {
  napi_value buffer = nullptr;
  // Covers a moved-from value too, whose size is 0 and data null. No share is handed over here;
  // `bytes` drops its own on return.
  if (bytes.size() == 0) {
    if (const napi_status status = napi_create_buffer(env, 0, nullptr, &buffer); status != napi_ok) {
      return ErrorRecord{status, "Failed to create napi buffer"};
    }
    return buffer;
  }
  // Size and pointer are read before into_opaque, which empties `bytes`; afterwards they would be
  // 0 and null.
  const std::size_t size = bytes.size();
  auto* data = const_cast<std::uint8_t*>(bytes.data());  // Buffers are mutable; this one is never written by us
  void* share = std::move(bytes).into_opaque();
  napi_status status = napi_create_external_buffer(env, size, data, release_thumbnail_share, share, &buffer);
  if (status == napi_ok) return buffer;
  // Taking the share back puts it under a destructor again, so the copy below reads live bytes and
  // each path from here on releases the share once.
  ThumbnailBytes returned = ThumbnailBytes::from_opaque(share);  // the Buffer did not take the share
  // Only this refusal leads to a copy. The copy's status replaces the refusal, so the error record
  // below carries the status of the call that failed last.
  if (status == napi_no_external_buffers_allowed) {
    status = napi_create_buffer_copy(env, size, returned.data(), nullptr, &buffer);
    if (status == napi_ok) return buffer;
  }
  return ErrorRecord{status, "Failed to create napi buffer"};
}

Result<Done> media_to_js(napi_env env, MediaSnapshot media, napi_value parent, const char* key) {
  auto object = make_object(env);
  if (!object) return object.take_error();
  napi_value target = object.value();
  VELMORA_RETURN_IF_ERROR(put_string(env, target, "title", std::move(media.title)));
  VELMORA_RETURN_IF_ERROR(put_string(env, target, "artist", std::move(media.artist)));
  VELMORA_RETURN_IF_ERROR(put_string(env, target, "albumTitle", std::move(media.albumTitle)));
  VELMORA_RETURN_IF_ERROR(put_string(env, target, "albumArtist", std::move(media.albumArtist)));
  VELMORA_RETURN_IF_ERROR(put(env, target, "genres", [&] { return genres_to_js(env, std::move(media.genres)); }));
  VELMORA_RETURN_IF_ERROR(put(env, target, "albumTrackCount", [&] { return make_uint32(env, media.albumTrackCount); }));
  VELMORA_RETURN_IF_ERROR(put(env, target, "trackNumber", [&] { return make_uint32(env, media.trackNumber); }));
  // Without a thumbnail the key is absent, not null. With one, the share is moved out of the
  // record into the call, so the block's count does not change on the way.
  if (media.thumbnail) {
    VELMORA_RETURN_IF_ERROR(
        put(env, target, "thumbnail", [&] { return thumbnail_to_buffer(env, *std::exchange(media.thumbnail, {})); }));
  }
  return set_property(env, parent, key, target);
}

Result<Done> playback_to_js(napi_env env, PlaybackSnapshot playback, napi_value parent, const char* key) {
  auto object = make_object(env);
  if (!object) return object.take_error();
  napi_value target = object.value();
  VELMORA_RETURN_IF_ERROR(
      put(env, target, "playbackStatus", [&] { return make_uint32(env, playback.playbackStatus); }));
  VELMORA_RETURN_IF_ERROR(put(env, target, "playbackType", [&] { return make_uint32(env, playback.playbackType); }));
  return set_property(env, parent, key, target);
}

Result<Done> timeline_to_js(napi_env env, TimelineSnapshot timeline, napi_value parent, const char* key) {
  auto object = make_object(env);
  if (!object) return object.take_error();
  napi_value target = object.value();
  VELMORA_RETURN_IF_ERROR(put(env, target, "position", [&] { return make_double(env, timeline.position); }));
  VELMORA_RETURN_IF_ERROR(put(env, target, "duration", [&] { return make_double(env, timeline.duration); }));
  return set_property(env, parent, key, target);
}

Result<napi_value> session_to_js(napi_env env, SessionSnapshot session) {
  auto object = make_object(env);
  if (!object) return object;
  napi_value target = object.value();
  VELMORA_RETURN_IF_ERROR(put_string(env, target, "sourceAppId", std::move(session.sourceAppId)));
  VELMORA_RETURN_IF_ERROR(media_to_js(env, std::move(session.media), target, "media"));
  VELMORA_RETURN_IF_ERROR(playback_to_js(env, session.playback, target, "playback"));
  VELMORA_RETURN_IF_ERROR(timeline_to_js(env, session.timeline, target, "timeline"));
  VELMORA_RETURN_IF_ERROR(
      put(env, target, "lastUpdatedTime", [&] { return make_double(env, session.lastUpdatedTime); }));
  return target;
}

Result<napi_value> optional_session_to_js(napi_env env, std::optional<SessionSnapshot> session) {
  if (!session) return make_null(env);
  return session_to_js(env, std::move(*session));
}

// One failing session discards the whole array; records not yet converted are released with the
// `sessions` parameter.
Result<napi_value> session_list_to_js(napi_env env, std::vector<SessionSnapshot> sessions) {
  auto array = make_array(env, sessions.size());
  if (!array) return array;
  for (std::uint32_t index = 0; index < sessions.size(); ++index) {
    auto session = session_to_js(env, std::move(sessions[index]));
    if (!session) return session;
    if (auto placed = set_element(env, array.value(), index, session.value()); !placed) return placed.take_error();
  }
  return array;
}

}  // namespace velmora
