// The system clock of the stand-in: the real clock, or a value a test scripts. Any thread.
#pragma once

#include <optional>

#include "platform/standin/win32_types.h"

namespace velmora::standin {

// A FILETIME value (100-ns intervals since 1601-01-01 UTC) that GetSystemTimePreciseAsFileTime then gives;
// nullopt: the real clock.
void set_scripted_clock(std::optional<INT64> file_time);

}  // namespace velmora::standin
