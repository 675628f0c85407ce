// Records into plain JavaScript objects, keys created in a fixed order. Each conversion consumes its record:
// texts, lists and thumbnail shares are handed to JavaScript or released by the time it returns, on success
// and on failure alike. Main thread only, inside a call from Node.js.
#pragma once

#include <node_api.h>

#include <optional>
#include <vector>

#include "addon/error_record.h"
#include "utils/snapshots.h"

namespace velmora {

Result<napi_value> session_to_js(napi_env env, SessionSnapshot session);
Result<napi_value> optional_session_to_js(napi_env env, std::optional<SessionSnapshot> session);
Result<napi_value> session_list_to_js(napi_env env, std::vector<SessionSnapshot> sessions);

// Each makes its object and places it on `parent` under `key`.
Result<Done> media_to_js(napi_env env, MediaSnapshot media, napi_value parent, const char* key);
Result<Done> playback_to_js(napi_env env, PlaybackSnapshot playback, napi_value parent, const char* key);
Result<Done> timeline_to_js(napi_env env, TimelineSnapshot timeline, napi_value parent, const char* key);

// A Buffer over the block's bytes without copying them; it takes over this share and releases it when
// collected. A runtime that refuses external buffers gets a copy.
Result<napi_value> thumbnail_to_buffer(napi_env env, ThumbnailBytes bytes);

}  // namespace velmora
