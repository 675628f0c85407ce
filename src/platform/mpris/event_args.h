// The event-argument objects handed to handlers with each event. They carry no data (the system reads the
// sender instead). Any thread.
#pragma once

#include "platform/standin/event_source.h"
#include "platform/standin/object.h"

namespace velmora::mpris {

template <class ArgumentsInterface>
class EventArgsObject final : public standin::Object<EventArgsObject<ArgumentsInterface>, ArgumentsInterface> {
 public:
  explicit EventArgsObject(const char* kind)
      : standin::Object<EventArgsObject<ArgumentsInterface>, ArgumentsInterface>({kind}) {}
};

// Invokes the handlers of one event with fresh arguments.
template <class ArgumentsInterface, class Sender, class Delegate>
void raise_event(Sender* sender, const char* kind, standin::EventSource<Delegate>& source) {
  auto arguments = standin::make_object<EventArgsObject<ArgumentsInterface>>(kind);
  if (arguments) source.invoke(sender, static_cast<ArgumentsInterface*>(arguments.get()));
}

}  // namespace velmora::mpris
