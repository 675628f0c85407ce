// The product never enters test mode: a released object, string or handle is freed at once and no zombie is
// ever kept. Any thread.
#include "platform/standin/runtime_mode.h"

namespace velmora::standin {

bool in_test_mode() { return false; }

}  // namespace velmora::standin
