// The zombie objects of test mode: objects whose last reference is gone, kept allocated and inert until the next
// reset so that a use after the last release is counted instead of touching freed memory. Any thread.
#include <mutex>
#include <vector>

#include "platform/standin/counted_object.h"

namespace velmora::standin {
namespace {

struct ZombieList {
  std::mutex mutex;
  std::vector<CountedObject*> objects;
};

ZombieList& zombies() {
  static auto* instance = new ZombieList;
  return *instance;
}

}  // namespace

void keep_zombie(CountedObject* object) {
  count("zombies");
  ZombieList& list = zombies();
  std::lock_guard lock(list.mutex);
  list.objects.push_back(object);
}

void free_zombie_objects() {
  std::vector<CountedObject*> objects;
  {
    ZombieList& list = zombies();
    std::lock_guard lock(list.mutex);
    objects.swap(list.objects);
  }
  for (CountedObject* object : objects) delete object;
}

}  // namespace velmora::standin
