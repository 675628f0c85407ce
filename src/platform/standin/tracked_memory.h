// Blocks of memory the stand-in hands to the system and the system frees: HSTRINGs, BSTRs and LocalAlloc'ed
// message texts. Each block counts itself in a live gauge; freeing one twice, or freeing a pointer the stand-in
// never gave out, counts "overReleases" instead of corrupting the heap (in test mode freed blocks stay
// allocated until the next reset, so the second free finds them). Any thread.
#pragma once

#include <cstddef>

#include "platform/standin/counters.h"

namespace velmora::standin {

// A block of `bytes` bytes, aligned for any type, counted in `live`. Null when out of memory.
void* allocate_tracked(std::size_t bytes, Counter& live);

// Frees a block (test mode: keeps it as a zombie). False, and "overReleases" counted, when it was freed already
// or is not a block of this allocator.
bool free_tracked(void* payload);

// True when the block was freed already; counts "overReleases" then, since the caller is using it.
// Only meaningful in test mode, where freed blocks stay readable.
bool used_after_free(const void* payload);

// Keeps a freed block allocated until the next reset, in test mode; `release` frees it then (zombie_blocks.cc;
// the product, which never enters test mode, frees it at once).
void keep_zombie_block(void* block, void (*release)(void* block));

// Frees every zombie block. Called by the reset of the world. Test build only.
void free_zombie_blocks();

}  // namespace velmora::standin
