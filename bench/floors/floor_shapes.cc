/*
 * Turns plain records into JavaScript objects in layers: small wrappers create single values,
 * place_media and place_timeline hang a nested object under a key of its parent, and the public
 * functions assemble these into event payloads and whole sessions. Events and sessions therefore
 * share the same inner shapes and differ only in their outer keys. Thumbnail bytes stay in native
 * memory: copy_bytes makes a counted block, and each Buffer built over it keeps that block alive.
 */
#include "floor_shapes.h"

#include <cstring>
#include <new>

namespace velmora::bench {
namespace {

void set(napi_env env, napi_value object, const char* key, napi_value value) {
  napi_set_named_property(env, object, key, value);
}

napi_value string(napi_env env, const std::string& text) {
  napi_value value = nullptr;
  napi_create_string_utf8(env, text.data(), text.size(), &value);
  return value;
}

napi_value uint32(napi_env env, std::uint32_t number) {
  napi_value value = nullptr;
  napi_create_uint32(env, number, &value);
  return value;
}

napi_value number(napi_env env, double number) {
  napi_value value = nullptr;
  napi_create_double(env, number, &value);
  return value;
}

napi_value object(napi_env env) {
  napi_value value = nullptr;
  napi_create_object(env, &value);
  return value;
}

// Runs when the Buffer is finalized. The hint is the heap-held shared_ptr, so deleting it drops
// one share and not necessarily the bytes: with an event's item and two callbacks' Buffers there
// are three shares, and the block goes with the last.
void release_share(napi_env /*env*/, void* /*data*/, void* hint) noexcept {
  delete static_cast<std::shared_ptr<SharedBytes>*>(hint);
}

// An external Buffer over the shared bytes, holding one share until it is collected.
napi_value external_buffer(napi_env env, const std::shared_ptr<SharedBytes>& bytes) {
  // The finalizer can carry only a raw pointer, so the share itself is put on the heap.
  auto* share = new std::shared_ptr<SharedBytes>(bytes);
  napi_value value = nullptr;
  if (napi_create_external_buffer(env, bytes->size, bytes->bytes.get(), release_share, share, &value) != napi_ok) {
    // No Buffer exists to run the finalizer, so the share is dropped here. The null result is then
    // refused by napi_set_named_property, and the object simply has no thumbnail key.
    delete share;
    return nullptr;
  }
  return value;
}

void place_media(napi_env env, napi_value parent, const char* key, const FloorMedia& media) {
  napi_value target = object(env);
  set(env, target, "title", string(env, media.title));
  set(env, target, "artist", string(env, media.artist));
  set(env, target, "albumTitle", string(env, media.albumTitle));
  set(env, target, "albumArtist", string(env, media.albumArtist));
  napi_value genres = nullptr;
  // With no genres the key still holds an empty array, so scripts can read its length without a
  // check.
  napi_create_array_with_length(env, media.genres.size(), &genres);
  for (std::size_t index = 0; index < media.genres.size(); ++index) {
    napi_set_element(env, genres, static_cast<std::uint32_t>(index), string(env, media.genres[index]));
  }
  set(env, target, "genres", genres);
  set(env, target, "albumTrackCount", uint32(env, media.albumTrackCount));
  set(env, target, "trackNumber", uint32(env, media.trackNumber));
  if (media.thumbnail) set(env, target, "thumbnail", external_buffer(env, media.thumbnail));
  set(env, parent, key, target);
}

void place_timeline(napi_env env, napi_value parent, const char* key, double position, double duration) {
  napi_value target = object(env);
  set(env, target, "position", number(env, position));
  set(env, target, "duration", number(env, duration));
  set(env, parent, key, target);
}

}  // namespace

std::shared_ptr<SharedBytes> copy_bytes(const std::uint8_t* bytes, std::size_t size) {
  auto block = std::make_shared<SharedBytes>();
  block->bytes.reset(new (std::nothrow) std::uint8_t[size]);  // no zero-fill: every byte is written below
  // A block that cannot be allocated comes back as null, which place_media treats like a record
  // without a thumbnail.
  if (!block->bytes) return nullptr;
  std::memcpy(block->bytes.get(), bytes, size);
  block->size = size;
  return block;
}

napi_value timeline_payload(napi_env env, const std::string& source_app_id, double position, double duration) {
  napi_value payload = object(env);
  set(env, payload, "sourceAppId", string(env, source_app_id));
  // Events use the keys timelineProps and mediaProps, while session_object puts the same shapes
  // under timeline and media.
  place_timeline(env, payload, "timelineProps", position, duration);
  return payload;
}

napi_value media_payload(napi_env env, const std::string& source_app_id, const FloorMedia& media) {
  napi_value payload = object(env);
  set(env, payload, "sourceAppId", string(env, source_app_id));
  place_media(env, payload, "mediaProps", media);
  return payload;
}

napi_value session_object(napi_env env, const FloorSession& session) {
  napi_value result = object(env);
  set(env, result, "sourceAppId", string(env, session.sourceAppId));
  place_media(env, result, "media", session.media);
  napi_value playback = object(env);
  set(env, playback, "playbackStatus", uint32(env, session.playbackStatus));
  set(env, playback, "playbackType", uint32(env, session.playbackType));
  set(env, result, "playback", playback);
  place_timeline(env, result, "timeline", session.position, session.duration);
  set(env, result, "lastUpdatedTime", number(env, session.lastUpdatedTime));
  return result;
}

}  // namespace velmora::bench
