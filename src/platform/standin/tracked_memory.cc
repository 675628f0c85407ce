/*
 * Hides a BlockHeader in front of each malloc'ed payload and steps back from the payload pointer
 * to find it. The first free lowers the gauge at once, even when test mode hands the block to
 * keep_zombie_block for later release.
 */
#include "platform/standin/tracked_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/standin/runtime_mode.h"

namespace velmora::standin {
namespace {

constexpr std::uint64_t kLiveMagic = 0x7665'6c6d'6f72'6121;  // "velmora!"

// The alignment pads the size so that the payload right behind it is aligned too: with 8-byte
// pointers and 16-byte alignment, 24 bytes of fields become 32.
struct alignas(std::max_align_t) BlockHeader {
  std::uint64_t magic = kLiveMagic;
  std::atomic<bool> freed{false};
  Counter* live = nullptr;
};

BlockHeader* header_of(const void* payload) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(payload)) - sizeof(BlockHeader));
}

void release_block(void* block) {
  auto* header = static_cast<BlockHeader*>(block);
  header->~BlockHeader();
  std::free(header);
}

}  // namespace

void* allocate_tracked(std::size_t bytes, Counter& live) {
  void* memory = std::malloc(sizeof(BlockHeader) + bytes);
  if (memory == nullptr) return nullptr;
  auto* header = new (memory) BlockHeader;
  header->live = &live;
  live.fetch_add(1, std::memory_order_relaxed);
  return header + 1;
}

bool free_tracked(void* payload) {
  BlockHeader* header = header_of(payload);
  // The magic is tested first, so a foreign block's flag is not written. The atomic exchange lets
  // one of two racing frees through.
  if (header->magic != kLiveMagic || header->freed.exchange(true)) {
    count("overReleases");
    return false;
  }
  header->live->fetch_sub(1, std::memory_order_relaxed);
  if (in_test_mode()) {
    keep_zombie_block(header, &release_block);
  } else {
    release_block(header);
  }
  return true;
}

bool used_after_free(const void* payload) {
  // The mode is tested first because outside test mode a freed header has gone back to the heap.
  if (!in_test_mode() || !header_of(payload)->freed.load()) return false;
  count("overReleases");
  return true;
}

}  // namespace velmora::standin
