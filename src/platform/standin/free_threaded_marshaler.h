// The free-threaded marshaler of the stand-in, made by CoCreateFreeThreadedMarshaler: an inner object for COM
// aggregation whose IMarshal delegates its IUnknown to the outer object, as Windows' own does. Each one counts
// in "live.FreeThreadedMarshaler" and "live.objects" until its outer object releases it. Any thread.
#pragma once

#include "platform/standin/com_base.h"
#include "platform/standin/counters.h"

namespace velmora::standin {

// The object that aggregates `marshal` when it is the IMarshal of a live stand-in free-threaded marshaler;
// null otherwise (the marshaler's own IUnknown when it stands alone).
IUnknown* free_threaded_marshaler_outer(IMarshal* marshal);

// Whether `delegate` answers IMarshal through a free-threaded marshaler it aggregates itself. Asks through the
// delegate's own QueryInterface; the references taken are given back.
bool answers_free_threaded_marshaler(IUnknown* delegate);

// Counts "delegates.withoutFreeThreadedMarshaler" for a delegate handed to an operation or an event that does not
// answer IMarshal through its own free-threaded marshaler: from a single-threaded apartment Windows would marshal
// it, and deliver its calls through that apartment's message queue.
inline void count_unmarshalable_delegate(IUnknown* delegate) {
  if (!answers_free_threaded_marshaler(delegate)) count("delegates.withoutFreeThreadedMarshaler");
}

}  // namespace velmora::standin
