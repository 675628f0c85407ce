/*
 * Passes closures from posting threads to one detached consumer thread through a locked deque and
 * a condition variable.
 */
#include "platform/mpris/event_queue.h"

#include <system_error>
#include <thread>

namespace velmora::mpris {

std::shared_ptr<EventQueue> EventQueue::start() {
  auto queue = std::make_shared<EventQueue>();
  try {
    // The lambda's own shared_ptr keeps the queue alive until run() returns, even if the caller
    // drops its reference first.
    std::thread([queue] { queue->run(); }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return queue;
}

void EventQueue::post(std::function<void()> event) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return;
    events_.push_back(std::move(event));
  }
  wake_.notify_one();
}

void EventQueue::finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
}

void EventQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return finishing_ || !events_.empty(); });
    // Waking with nothing queued means finishing_ is set, so events posted before finish() still
    // run.
    if (events_.empty()) return;
    std::function<void()> event = std::move(events_.front());
    events_.pop_front();
    lock.unlock();
    event();
    event = nullptr;  // what the event holds is released outside the lock too
    lock.lock();
  }
}

}  // namespace velmora::mpris
