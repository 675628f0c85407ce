/*
 * Hands out event tokens from one atomic process-wide counter, starting at 1.
 */
#include "platform/standin/event_source.h"

#include <atomic>

namespace velmora::standin {

EventRegistrationToken next_event_token() {
  static std::atomic<INT64> last{0};
  return EventRegistrationToken{++last};
}

}  // namespace velmora::standin
