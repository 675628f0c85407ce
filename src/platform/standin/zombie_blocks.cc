// The zombie blocks of test mode: freed strings and texts kept allocated until the next reset, so that a second
// free or a use after free is counted instead of corrupting the heap. Any thread.
#include <mutex>
#include <utility>
#include <vector>

#include "platform/standin/tracked_memory.h"

namespace velmora::standin {
namespace {

struct Graveyard {
  std::mutex mutex;
  std::vector<std::pair<void*, void (*)(void*)>> blocks;
};

Graveyard& graveyard() {
  static auto* instance = new Graveyard;
  return *instance;
}

}  // namespace

void keep_zombie_block(void* block, void (*release)(void* block)) {
  Graveyard& g = graveyard();
  std::lock_guard lock(g.mutex);
  g.blocks.emplace_back(block, release);
}

void free_zombie_blocks() {
  std::vector<std::pair<void*, void (*)(void*)>> blocks;
  {
    Graveyard& g = graveyard();
    std::lock_guard lock(g.mutex);
    blocks.swap(g.blocks);
  }
  for (auto [block, release] : blocks) release(block);
}

}  // namespace velmora::standin
