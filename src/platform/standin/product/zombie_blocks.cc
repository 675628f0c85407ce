// The product never enters test mode, so it keeps no zombie blocks: a freed block is released. Any thread.
#include "platform/standin/tracked_memory.h"

namespace velmora::standin {

void keep_zombie_block(void* block, void (*release)(void* block)) { release(block); }

}  // namespace velmora::standin
