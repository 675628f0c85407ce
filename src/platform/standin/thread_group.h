// ThreadGroup: threads the stand-in starts (late completions of asynchronous operations, raised events) and
// joins when a test asks, so that no stand-in thread outlives the test that started it. Any thread.
#pragma once

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::standin {

class ThreadGroup {
 public:
  // Runs `body` on a new thread; false, with nothing started, when the system has no thread to give.
  template <class Body>
  bool start(Body&& body) {
    std::lock_guard lock(mutex_);
    try {
      threads_.emplace_back(std::forward<Body>(body));
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Joins every thread started so far, and those they start meanwhile. A thread of the group that calls this
  // leaves itself out.
  void join_all();

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// Completes asynchronous operations scripted to finish late.
ThreadGroup& completion_threads();

}  // namespace velmora::standin
