// The thumbnail reader: a session's thumbnail stream reference into ThumbnailBytes. It never fails its caller:
// every failure gives no thumbnail. One read of at most kThumbnailReadLimit bytes; the bytes beyond are never
// read. Blocks the calling thread for the open and the read. Any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/com_ptr.h"
#include "platform/winrt.h"
#include "utils/thumbnail_bytes.h"

namespace velmora {

inline constexpr std::uint32_t kThumbnailReadLimit = 1048576;

// Consumes the reference.
platform::com_ptr<platform::streams::IRandomAccessStreamWithContentType> open_thumbnail_stream(
    platform::com_ptr<platform::streams::IRandomAccessStreamReference> reference);

// Consumes the stream.
std::optional<ThumbnailBytes> read_thumbnail(
    platform::com_ptr<platform::streams::IRandomAccessStreamWithContentType> stream);

}  // namespace velmora
