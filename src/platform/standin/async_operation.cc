/*
 * Numbers operations from 1 with one atomic counter shared by all threads.
 */
#include "platform/standin/async_operation.h"

namespace velmora::standin {

UINT32 next_async_id() {
  static std::atomic<UINT32> last{0};
  return ++last;
}

}  // namespace velmora::standin
