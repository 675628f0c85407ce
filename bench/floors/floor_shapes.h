// The payload shapes the system delivers, made straight from plain records with the Node-API calls the system
// uses: what the cheapest code that gives JavaScript the same objects costs. Main thread only.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::bench {

// Bytes shared by every Buffer made over them; freed with the last Buffer.
struct SharedBytes {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

struct FloorMedia {
  std::string title, artist, albumTitle, albumArtist;
  std::vector<std::string> genres;
  std::uint32_t albumTrackCount = 0, trackNumber = 0;
  std::shared_ptr<SharedBytes> thumbnail;  // null: no thumbnail key
};

struct FloorSession {
  std::string sourceAppId;
  FloorMedia media;
  std::uint32_t playbackStatus = 0, playbackType = 0;
  double position = 0, duration = 0;
  double lastUpdatedTime = 0;
};

// One memcpy into a fresh block: the least a thumbnail read can do once the platform has the bytes.
std::shared_ptr<SharedBytes> copy_bytes(const std::uint8_t* bytes, std::size_t size);

napi_value timeline_payload(napi_env env, const std::string& source_app_id, double position, double duration);
napi_value media_payload(napi_env env, const std::string& source_app_id, const FloorMedia& media);
napi_value session_object(napi_env env, const FloorSession& session);

}  // namespace velmora::bench
