// The thread that raises a bus service's events: the bus thread queues each event here and goes back to the
// bus, and the handlers run on this worker thread, as Windows runs them on worker threads of its own. A handler
// may read any session (served from the cached state) without waiting for the bus thread. Events run in the
// order they were queued. Any thread may queue; the queue's lock is a leaf.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora::mpris {

class EventQueue : public std::enable_shared_from_this<EventQueue> {
 public:
  // A queue whose thread runs until finish(); null when no thread can be had.
  static std::shared_ptr<EventQueue> start();

  void post(std::function<void()> event);
  // The thread runs what is queued, then ends.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> events_;
  bool finishing_ = false;
};

}  // namespace velmora::mpris
