// Builders: read a media session, or one part of it, into the plain records of snapshots.h. Each borrows the
// session reference, may block on Windows asynchronous operations, keeps no state and takes no locks.
// Any thread.
#pragma once

#include <optional>

#include "addon/error_record.h"
#include "platform/winrt.h"
#include "utils/snapshots.h"

namespace velmora {

// No record when the session's id cannot be read. A session without readable media properties is an error
// ("Failed to get media properties"), as is any failing read of the parts.
Result<std::optional<SessionSnapshot>> build_session_snapshot(platform::Session* session);

// No record when the media properties cannot be obtained.
Result<std::optional<MediaSnapshot>> read_media(platform::Session* session);
Result<PlaybackSnapshot> read_playback(platform::Session* session);
Result<TimelineSnapshot> read_timeline(platform::Session* session);

// The session's source app id; nothing when it cannot be read (the failure is dropped).
std::optional<std::string> read_source_app_id(platform::Session* session);

// Milliseconds since 1970 of a FILETIME count (100 ns since 1601), whole, or 0 before 1970.
double filetime_to_unix_milliseconds(UINT64 file_time);

}  // namespace velmora
