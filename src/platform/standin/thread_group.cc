/*
 * join_all empties the list under the lock but joins outside it, so a thread being joined can
 * still call start; it repeats until none is left.
 */
#include "platform/standin/thread_group.h"

namespace velmora::standin {

void ThreadGroup::join_all() {
  for (;;) {
    std::vector<std::thread> started;
    {
      std::lock_guard lock(mutex_);
      started.swap(threads_);
    }
    if (started.empty()) return;
    for (std::thread& thread : started) {
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
      } else {
        thread.join();
      }
    }
  }
}

ThreadGroup& completion_threads() {
  // Never deleted: destroying a joinable std::thread at exit would end the process through
  // std::terminate.
  static auto* group = new ThreadGroup;
  return *group;
}

}  // namespace velmora::standin
