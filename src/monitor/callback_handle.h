// CallbackHandle: one registered JavaScript callback and the thread-safe function that carries payloads to it
// on the main thread. Shared (std::shared_ptr, atomic count) by a MonitorState list and by the change handlers
// of the sessions registered while it was in that list; the last owner, on any thread, releases the
// thread-safe function, which then stops holding the event loop open.
//
// Lock order: the MonitorState lock, then a handle's delivery lock. Nothing else is taken under either.
#pragma once

#include <node_api.h>

#include <memory>
#include <vector>

#include "addon/error_record.h"
#include "monitor/payloads.h"

namespace velmora {

class QueuedPayload;

class CallbackHandle {
 public:
  // Main thread only. A value that is not a function is refused by Node-API here.
  static Result<std::shared_ptr<CallbackHandle>> create(napi_env env, napi_value function);

  // Hands one payload to the callback: queued for the main thread, or released when the callback's
  // thread-safe function is finalized or refuses it. While more than a high-water mark of payloads wait, a
  // timeline or playback payload replaces the one of its session still waiting, if there is one. Never waits.
  // Any thread.
  void queue_call(Payload payload);

  // Drops every payload still queued for the callback and every later one: destroy() calls it for each handle
  // it releases, so that no callback runs once destroy() has returned. Main thread only.
  void cancel();

  ~CallbackHandle();
  CallbackHandle(const CallbackHandle&) = delete;
  CallbackHandle& operator=(const CallbackHandle&) = delete;

  struct Delivery;

 private:
  explicit CallbackHandle(std::shared_ptr<Delivery> delivery) : delivery_(std::move(delivery)) {}
  bool enqueue(QueuedPayload* item);
  void queue_new(Payload payload);
  void queue_supersedable(Payload payload);

  std::shared_ptr<Delivery> delivery_;
};

using CallbackList = std::vector<std::shared_ptr<CallbackHandle>>;

// For each handle, first to last, a copy of the payload. The caller keeps the list stable. Any thread.
void notify_callbacks(const CallbackList& list, Payload payload);

// The same handles in the same order, each with one more owner.
inline CallbackList copy_callback_list(const CallbackList& list) { return list; }

}  // namespace velmora
