/*
 * Raising threads allocate one item per event and queue it on a single thread-safe function; on
 * the JavaScript thread call_js takes the item back, builds a payload for each callback and makes
 * the calls. The DeliveryRun with the callback references is both the function's context and its
 * finalizer data, so it lives as long as calls can arrive. The function starts with one thread
 * share per raising thread, and each thread gives up its share after its last event, which lets
 * the function close once the queue is drained.
 */
#include "delivery_floor.h"

#include <memory>
#include <string>

#include "bench_threads.h"

namespace velmora::bench {
namespace {

// One queued event, sized to what its kind carries.
struct TimelineItem {
  std::string sourceAppId;
  double position, duration;
};
struct MediaItem {
  std::string sourceAppId;
  FloorMedia media;
};

struct DeliveryRun {
  PayloadKind kind;
  std::vector<napi_ref> callbacks;
};

template <class Item>
void call_each(napi_env env, DeliveryRun& run, const Item& item) {
  napi_value receiver = nullptr;
  napi_value arguments[2] = {nullptr, nullptr};
  napi_get_undefined(env, &receiver);
  // The error argument stays null for every callback; only the payload slot is rebuilt inside the
  // loop.
  napi_get_null(env, &arguments[0]);
  for (napi_ref reference : run.callbacks) {
    napi_value callback = nullptr;
    napi_get_reference_value(env, reference, &callback);
    if constexpr (std::is_same_v<Item, TimelineItem>) {
      arguments[1] = timeline_payload(env, item.sourceAppId, item.position, item.duration);
    } else {
      arguments[1] = media_payload(env, item.sourceAppId, item.media);
    }
    napi_value result = nullptr;
    napi_call_function(env, receiver, callback, 2, arguments, &result);
  }
}

void call_js(napi_env env, napi_value /*callback*/, void* context, void* data) noexcept {
  auto* run = static_cast<DeliveryRun*>(context);
  if (run->kind == PayloadKind::Timeline) {
    // Ownership is taken before env is tested, because Node.js passes a null env when it drains
    // the queue at teardown and the item must still be freed then.
    std::unique_ptr<TimelineItem> item(static_cast<TimelineItem*>(data));
    if (env != nullptr) call_each(env, *run, *item);
  } else {
    std::unique_ptr<MediaItem> item(static_cast<MediaItem*>(data));
    if (env != nullptr) call_each(env, *run, *item);
  }
}

void finalize(napi_env env, void* data, void* /*hint*/) noexcept {
  std::unique_ptr<DeliveryRun> run(static_cast<DeliveryRun*>(data));
  for (napi_ref reference : run->callbacks) napi_delete_reference(env, reference);
}

void* make_item(const DeliveryPlan& plan, int sequence) {
  // The position moves one millisecond per event, so event 250 carries 0.25 and successive
  // payloads differ.
  if (plan.kind == PayloadKind::Timeline) return new TimelineItem{"bench.app", sequence * 0.001, 215.0};
  auto* item = new MediaItem{"bench.app", plan.media};
  if (!plan.thumbnail.empty()) item->media.thumbnail = copy_bytes(plan.thumbnail.data(), plan.thumbnail.size());
  return item;
}

void raise_events(napi_threadsafe_function function, const DeliveryPlan& plan) {
  const double start = monotonic_ns();
  for (int sequence = 0; sequence < plan.perThread; ++sequence) {
    if (plan.rate > 0) {
      // Due times count from the start and not from the previous event, so one late event does not
      // push back the rest: at a rate of 200, event 3 is due 15 ms in.
      wait_until_ns(start + sequence * 1e9 / plan.rate);
      plan.times[sequence] = monotonic_ns();
    }
    void* item = make_item(plan, sequence);
    if (napi_call_threadsafe_function(function, item, napi_tsfn_blocking) != napi_ok) {
      call_js(nullptr, nullptr, nullptr, item);
    }
  }
  napi_release_threadsafe_function(function, napi_tsfn_release);
}

}  // namespace

napi_status start_delivery(napi_env env, const std::vector<napi_value>& callbacks, DeliveryPlan plan) {
  auto run = std::make_unique<DeliveryRun>(DeliveryRun{plan.kind, {}});
  for (napi_value callback : callbacks) {
    napi_ref reference = nullptr;
    if (napi_status status = napi_create_reference(env, callback, 1, &reference); status != napi_ok) return status;
    run->callbacks.push_back(reference);
  }
  napi_value name = nullptr;
  napi_create_string_utf8(env, "VelmoraFloor", NAPI_AUTO_LENGTH, &name);
  napi_threadsafe_function function = nullptr;
  DeliveryRun* context = run.get();
  // A queue size of 0 means no limit, so raising threads never wait for JavaScript to catch up.
  const napi_status status = napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, plan.threads, context,
                                                             finalize, context, call_js, &function);
  if (status != napi_ok) return status;
  run.release();  // the finalizer owns it now
  // The raising threads outlive this call, so they share the plan and the last one to finish frees
  // it.
  auto shared_plan = std::make_shared<DeliveryPlan>(std::move(plan));
  for (int thread = 0; thread < shared_plan->threads; ++thread) {
    start_thread([function, shared_plan] { raise_events(function, *shared_plan); });
  }
  return napi_ok;
}

}  // namespace velmora::bench
