// The two floors of a query. read_sessions_through_platform reads every property getSessions() reads, through
// the same platform layer (manager, list, media properties and their waits, the thumbnail's stream and single
// read), keeping nothing: no text conversion, no records, no copy of the thumbnail bytes.
// build_session_objects makes the session objects getSessions() returns from records already in memory, one
// memcpy per thumbnail into the block an external Buffer exposes. Main thread (the platform read runs on any).
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>

namespace velmora::bench {

int read_sessions_through_platform();  // sessions read, or -1 when the manager cannot be had

napi_value build_session_objects(napi_env env, int count, const std::uint8_t* thumbnail, std::size_t thumbnail_size);

}  // namespace velmora::bench
