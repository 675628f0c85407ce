#include "monitor/callback_handle.h"

#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string_view>

#include "addon/js_errors.h"
#include "monitor/queued_payload.h"

namespace velmora {

// What a handle and its thread-safe function's finalizer share. The finalizer owns a reference of its own, so
// it can always mark the end, even while the handle is being dropped on another thread: a producer holds the
// read lock across its napi_call_threadsafe_function, the finalizer takes the write lock, so no call is ever
// made on a thread-safe function that has been finalized.
struct CallbackHandle::Delivery {
  std::shared_mutex lock;
  bool finalized = false;  // written under the write lock, by the finalizer only
  // Set by a producer (under the read lock) when the queue answered napi_closing: the environment is going
  // away, and that answer already gave up the thread's hold on the function.
  std::atomic<bool> closing{false};
  // Set by cancel() on the main thread, where deliveries run too; producers read it only to skip useless work.
  std::atomic<bool> cancelled{false};
  napi_threadsafe_function function = nullptr;  // written once, before the handle is shared

  // Payloads queued and not yet taken back by a delivery.
  std::atomic<std::size_t> waiting{0};
  // Above the high-water mark, the newest waiting timeline or playback payload of each session, by kind and id:
  // a newer one of the same kind and session takes its place instead of queueing behind it. Lock order: the
  // delivery lock (read), then this one; deliveries on the main thread take this one alone.
  std::mutex newest_lock;
  std::map<std::pair<std::size_t, std::string>, QueuedPayload*> newest;

  // Takes a queued item back out of the queue's count and off the list of newest payloads, after which no
  // producer can reach it any more.
  void take(QueuedPayload* item) {
    waiting.fetch_sub(1, std::memory_order_relaxed);
    if (!item->listed) return;
    std::lock_guard guard(newest_lock);
    newest.erase({item->kind(), *item->session()});
    item->listed = false;
  }
};

namespace {

constexpr std::string_view kResourceName = "VelmoraCallback";

// While a callback has more payloads than this waiting (its main thread is busy or blocked), newer timeline and
// playback payloads of a session replace the one still waiting rather than queueing more: memory stays bounded
// and the newest state still arrives. Below it every payload is delivered. Other kinds are never replaced.
constexpr std::size_t kHighWaterMark = 10000;

void report_uncaught(napi_env env, napi_status status) {
  napi_value exception = nullptr;
  if (status == napi_pending_exception) {
    if (napi_get_and_clear_last_exception(env, &exception) != napi_ok) return;
  } else {
    const std::string_view message = "Call JavaScript callback failed in threadsafe function";
    const std::string_view code = status_name(status);
    napi_value code_value = nullptr;
    napi_value message_value = nullptr;
    napi_create_string_utf8(env, code.data(), code.size(), &code_value);
    napi_create_string_utf8(env, message.data(), message.size(), &message_value);
    if (napi_create_error(env, code_value, message_value, &exception) != napi_ok) return;
  }
  napi_fatal_exception(env, exception);
}

// Runs on the main thread for each queued payload, and with a null env while the environment is torn down,
// when the payload is only released; a cancelled callback's payloads are only released too. The context is the
// handle's Delivery, which the finalize data keeps alive for as long as deliveries can run.
void call_js_callback(napi_env env, napi_value js_callback, void* context, void* data) noexcept {
  if (data == nullptr) return;
  auto* item = static_cast<QueuedPayload*>(data);
  // A null env: the environment is going away and Node-API empties the queue after finalizing the function. The
  // Delivery may be gone with the finalize data, and no producer lists anything any more: only the item is freed.
  if (env == nullptr || js_callback == nullptr) {
    QueuedPayload::discard(item);
    return;
  }
  auto* delivery = static_cast<CallbackHandle::Delivery*>(context);
  delivery->take(item);
  if (delivery->cancelled.load(std::memory_order_relaxed)) {
    QueuedPayload::discard(item);
    return;
  }

  napi_value receiver = nullptr;
  napi_get_undefined(env, &receiver);
  napi_value arguments[2] = {nullptr, nullptr};
  std::size_t argument_count = 2;
  auto converted = QueuedPayload::convert(env, item);
  if (converted) {
    napi_get_null(env, &arguments[0]);
    arguments[1] = converted.value();
  } else {
    arguments[0] = error_to_js(env, converted.take_error());
    argument_count = 1;
    if (arguments[0] == nullptr) return;  // not even the error could be made: there is nothing to pass
  }
  napi_value result = nullptr;
  const napi_status status = napi_call_function(env, receiver, js_callback, argument_count, arguments, &result);
  if (status != napi_ok) report_uncaught(env, status);
}

// Runs on the main thread once Node-API has finalized the thread-safe function.
void thread_finalize_callback(napi_env /*env*/, void* finalize_data, void* /*hint*/) noexcept {
  std::unique_ptr<std::shared_ptr<CallbackHandle::Delivery>> delivery(
      static_cast<std::shared_ptr<CallbackHandle::Delivery>*>(finalize_data));
  std::unique_lock lock((*delivery)->lock);
  (*delivery)->finalized = true;
}

}  // namespace

Result<std::shared_ptr<CallbackHandle>> CallbackHandle::create(napi_env env, napi_value function) {
  napi_value resource_name = nullptr;
  if (const napi_status status =
          napi_create_string_utf8(env, kResourceName.data(), kResourceName.size(), &resource_name);
      status != napi_ok) {
    return ErrorRecord{status, ""};
  }
  auto delivery = std::make_shared<Delivery>();
  auto* finalize_data = new std::shared_ptr<Delivery>(delivery);
  napi_threadsafe_function threadsafe_function = nullptr;
  const napi_status status =
      napi_create_threadsafe_function(env, function, nullptr, resource_name, 0, 1, finalize_data,
                                      thread_finalize_callback, delivery.get(), call_js_callback, &threadsafe_function);
  if (status != napi_ok) {
    delete finalize_data;  // no thread-safe function exists to finalize it
    return ErrorRecord{status, ""};
  }
  delivery->function = threadsafe_function;
  return std::shared_ptr<CallbackHandle>(new CallbackHandle(std::move(delivery)));
}

void CallbackHandle::queue_call(Payload payload) {
  std::shared_lock lock(delivery_->lock);
  if (delivery_->finalized || delivery_->closing.load(std::memory_order_relaxed) ||
      delivery_->cancelled.load(std::memory_order_relaxed)) {
    return;
  }
  if (QueuedPayload::supersedable(payload)) {
    queue_supersedable(std::move(payload));
  } else {
    queue_new(std::move(payload));
  }
}

// Under the delivery lock (read).
void CallbackHandle::queue_new(Payload payload) {
  QueuedPayload* item = QueuedPayload::make(std::move(payload));
  if (item != nullptr && !enqueue(item)) QueuedPayload::discard(item);
}

// Under the delivery lock (read).
bool CallbackHandle::enqueue(QueuedPayload* item) {
  delivery_->waiting.fetch_add(1, std::memory_order_relaxed);
  const napi_status status = napi_call_threadsafe_function(delivery_->function, item, napi_tsfn_blocking);
  if (status == napi_ok) return true;
  delivery_->waiting.fetch_sub(1, std::memory_order_relaxed);  // the queue did not take it
  if (status == napi_closing) delivery_->closing.store(true, std::memory_order_relaxed);
  return false;
}

// Under the delivery lock (read). The newest lock is held from the look at the count to the queueing, so that
// no payload of a session that was below the mark can land behind the one listed for it once above the mark:
// the listed one always carries the newest state and comes last.
void CallbackHandle::queue_supersedable(Payload payload) {
  std::lock_guard guard(delivery_->newest_lock);
  if (delivery_->waiting.load(std::memory_order_relaxed) < kHighWaterMark) {
    queue_new(std::move(payload));
    return;
  }
  std::pair<std::size_t, std::string> key(payload.index(), *QueuedPayload::session_of(payload));
  if (auto found = delivery_->newest.find(key); found != delivery_->newest.end()) {
    found->second->replace(std::move(payload));
    return;
  }
  QueuedPayload* item = QueuedPayload::make(std::move(payload));
  if (item == nullptr) return;
  item->listed = true;
  auto listed = delivery_->newest.emplace(std::move(key), item).first;
  if (enqueue(item)) return;
  delivery_->newest.erase(listed);
  QueuedPayload::discard(item);
}

void CallbackHandle::cancel() { delivery_->cancelled.store(true, std::memory_order_relaxed); }

CallbackHandle::~CallbackHandle() {
  std::shared_lock lock(delivery_->lock);
  if (delivery_->finalized || delivery_->closing.load(std::memory_order_relaxed)) return;
  napi_release_threadsafe_function(delivery_->function, napi_tsfn_release);
}

void notify_callbacks(const CallbackList& list, Payload payload) {
  if (list.empty()) return;
  for (std::size_t index = 0; index + 1 < list.size(); ++index) list[index]->queue_call(payload);
  list.back()->queue_call(std::move(payload));
}

}  // namespace velmora
