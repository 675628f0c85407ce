/*
 * Answers the three timeline getters from a copy of the times taken at construction, all through
 * one helper that checks the pointer, consults the fault rules and writes the value.
 */
#include "platform/simulator/timeline_object.h"

namespace velmora::sim {

using ABI::Windows::Foundation::TimeSpan;

TimelineObject::TimelineObject(SessionKey session, const TimelineSpec& timeline)
    : Object({"TimelineProperties", session}), timeline_(timeline) {}

HRESULT TimelineObject::get_StartTime(TimeSpan* value) {
  return give_time("TimelineProperties.get_StartTime", timeline_.startTime, value);
}
HRESULT TimelineObject::get_EndTime(TimeSpan* value) {
  return give_time("TimelineProperties.get_EndTime", timeline_.endTime, value);
}
HRESULT TimelineObject::get_Position(TimeSpan* value) {
  return give_time("TimelineProperties.get_Position", timeline_.position, value);
}

HRESULT TimelineObject::give_time(const char* operation, INT64 duration, TimeSpan* value) {
  if (value == nullptr) return E_POINTER;
  *value = TimeSpan{0};
  // The output is already zero here, so a fault that succeeds with a null result leaves 0.
  // Otherwise the count passes unchanged: 50000000 means 5 seconds.
  if (auto fault = standin::check_call(operation, scope())) return fault->apply();
  *value = TimeSpan{duration};
  return S_OK;
}

}  // namespace velmora::sim
