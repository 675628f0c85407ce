// A session's timeline, read from the world when GetTimelineProperties was called. Operation names:
// "TimelineProperties.get_StartTime", "TimelineProperties.get_EndTime", "TimelineProperties.get_Position".
// Any thread.
#pragma once

#include "platform/simulator/simulator.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class TimelineObject final : public standin::Object<TimelineObject, platform::TimelineProperties> {
 public:
  TimelineObject(SessionKey session, const TimelineSpec& timeline);

  HRESULT STDMETHODCALLTYPE get_StartTime(ABI::Windows::Foundation::TimeSpan* value) override;
  HRESULT STDMETHODCALLTYPE get_EndTime(ABI::Windows::Foundation::TimeSpan* value) override;
  HRESULT STDMETHODCALLTYPE get_Position(ABI::Windows::Foundation::TimeSpan* value) override;

 private:
  HRESULT give_time(const char* operation, INT64 duration, ABI::Windows::Foundation::TimeSpan* value);

  const TimelineSpec timeline_;
};

}  // namespace velmora::sim
