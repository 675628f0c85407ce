// GetSystemTimePreciseAsFileTime: the real clock converted to FILETIME, or the scripted value (which may lie
// before 1970, or even before 1601 as a negative count).
#include "platform/standin/system_clock.h"

#include <atomic>
#include <chrono>

namespace velmora::standin {
namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr INT64 kUnixEpochAsFileTime = 116444736000000000;

std::atomic<bool> clock_scripted{false};
std::atomic<INT64> scripted_time{0};

INT64 real_file_time() {
  using HundredNanoseconds = std::chrono::duration<INT64, std::ratio<1, 10'000'000>>;
  const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<HundredNanoseconds>(since_1970).count() + kUnixEpochAsFileTime;
}

}  // namespace

void set_scripted_clock(std::optional<INT64> file_time) {
  scripted_time.store(file_time.value_or(0));
  clock_scripted.store(file_time.has_value());
}

}  // namespace velmora::standin

void WINAPI GetSystemTimePreciseAsFileTime(FILETIME* time) {
  using namespace velmora::standin;
  const INT64 now = clock_scripted.load() ? scripted_time.load() : real_file_time();
  const auto bits = static_cast<UINT64>(now);
  time->dwLowDateTime = static_cast<DWORD>(bits & 0xFFFFFFFFu);
  time->dwHighDateTime = static_cast<DWORD>(bits >> 32);
}
