// The product never enters test mode, so it keeps no zombies: an object whose last reference is gone is freed.
// Any thread.
#include "platform/standin/counted_object.h"

namespace velmora::standin {

void keep_zombie(CountedObject* object) { delete object; }

}  // namespace velmora::standin
