// The event-argument objects handed to handlers with each raised event. They carry no data (the system reads
// the sender instead); each is a counted object of its arguments interface. Any thread.
#pragma once

#include "platform/standin/object.h"

namespace velmora::sim {

template <class ArgumentsInterface>
class EventArgsObject final : public standin::Object<EventArgsObject<ArgumentsInterface>, ArgumentsInterface> {
 public:
  explicit EventArgsObject(const char* kind)
      : standin::Object<EventArgsObject<ArgumentsInterface>, ArgumentsInterface>({kind}) {}
};

}  // namespace velmora::sim
