// require('build/bench/velmora_floors.node'): the floors the benchmarks measure the system against, and the
// instruments they measure with (a paced raiser for the simulated world, the native heap in use). Built only
// with the benchmarks; nothing here is part of the product or of its tests.
#include <node_api.h>

#include <string_view>
#include <vector>

#include "bench_threads.h"
#include "delivery_floor.h"
#include "heap_meter.h"
#include "paced_raiser.h"
#include "platform/standin/runtime_mode.h"
#include "query_floor.h"

namespace velmora::bench {
namespace {

struct Arguments {
  napi_value values[4] = {nullptr, nullptr, nullptr, nullptr};
};

Arguments arguments_of(napi_env env, napi_callback_info info) {
  Arguments read;
  // On input this is the capacity of the array. Node-API fills the slots of arguments the script
  // left out with undefined, so these are not null after a successful call.
  std::size_t count = 4;
  napi_get_cb_info(env, info, &count, read.values, nullptr, nullptr);
  return read;
}

double number_of(napi_env env, napi_value value, double fallback = 0) {
  // The conversion leaves the variable untouched when the value is not a number, so a missing
  // option, read as undefined, yields the fallback: no threads option gives 1 in deliver.
  double number = fallback;
  if (value != nullptr) napi_get_value_double(env, value, &number);
  return number;
}

napi_value property(napi_env env, napi_value object, const char* key) {
  napi_value value = nullptr;
  napi_get_named_property(env, object, key, &value);
  return value;
}

bool is_string(napi_env env, napi_value value, std::string_view expected) {
  // Longer strings are cut to 31 bytes plus the terminator, which is still longer than the names
  // compared here, so a cut string cannot match by accident. A value that is not a string compares
  // as false.
  char text[32] = {};
  std::size_t length = 0;
  if (napi_get_value_string_utf8(env, value, text, sizeof text, &length) != napi_ok) return false;
  return std::string_view(text, length) == expected;
}

// The data behind a Float64Array, which the caller keeps alive until join().
double* float64_data(napi_env env, napi_value array) {
  napi_typedarray_type type{};
  std::size_t length = 0;
  void* data = nullptr;
  if (napi_get_typedarray_info(env, array, &type, &length, &data, nullptr, nullptr) != napi_ok) return nullptr;
  // Other typed arrays are refused because the raising threads write 8-byte doubles straight
  // through this pointer.
  return type == napi_float64_array ? static_cast<double*>(data) : nullptr;
}

std::vector<std::uint8_t> bytes_of(napi_env env, napi_value buffer) {
  bool is_buffer = false;
  // Null, undefined and anything that is not a Buffer give an empty vector, which make_item takes
  // as no thumbnail.
  if (buffer == nullptr || napi_is_buffer(env, buffer, &is_buffer) != napi_ok || !is_buffer) return {};
  void* data = nullptr;
  std::size_t length = 0;
  napi_get_buffer_info(env, buffer, &data, &length);
  const auto* first = static_cast<const std::uint8_t*>(data);
  // Copied because the raising threads read the bytes after the call has returned, when the
  // script's Buffer may already have been collected.
  return std::vector<std::uint8_t>(first, first + length);
}

napi_value number(napi_env env, double value) {
  napi_value result = nullptr;
  napi_create_double(env, value, &result);
  return result;
}

napi_value throw_status(napi_env env, napi_status status) {
  // With napi_ok nothing is thrown and the null return reaches the script as undefined, so callers
  // can return this result directly in both cases.
  if (status != napi_ok) napi_throw_error(env, nullptr, "the floor could not be started");
  return nullptr;
}

// deliver({kind: 'timeline' | 'media', callbacks, threads, perThread, thumbnail?, rate?, times?})
napi_value deliver(napi_env env, napi_callback_info info) {
  const napi_value options = arguments_of(env, info).values[0];
  DeliveryPlan plan;
  // Any kind other than "media", a missing one included, runs as a timeline delivery.
  plan.kind = is_string(env, property(env, options, "kind"), "media") ? PayloadKind::Media : PayloadKind::Timeline;
  plan.threads = static_cast<int>(number_of(env, property(env, options, "threads"), 1));
  plan.perThread = static_cast<int>(number_of(env, property(env, options, "perThread"), 1));
  plan.media = {.title = "Song",
                .artist = "Artist",
                .albumTitle = "Album",
                .albumArtist = "Album Artist",
                .genres = {"Pop"},
                .albumTrackCount = 12,
                .trackNumber = 3};
  plan.thumbnail = bytes_of(env, property(env, options, "thumbnail"));
  plan.rate = number_of(env, property(env, options, "rate"));
  if (plan.rate > 0) {
    // A paced run is held to one thread, because each raising thread numbers its events from 0 and
    // several would write the same slots of times.
    plan.threads = 1;
    // The array needs at least perThread elements, since raise_events fills times[0] to
    // times[perThread - 1].
    plan.times = float64_data(env, property(env, options, "times"));
    if (plan.times == nullptr) return throw_status(env, napi_invalid_arg);
  }
  const napi_value list = property(env, options, "callbacks");
  std::uint32_t length = 0;
  napi_get_array_length(env, list, &length);
  // These handles are valid only during this call; start_delivery turns them into references
  // before any thread starts.
  std::vector<napi_value> callbacks(length);
  for (std::uint32_t index = 0; index < length; ++index) napi_get_element(env, list, index, &callbacks[index]);
  return throw_status(env, start_delivery(env, callbacks, std::move(plan)));
}

// pacedRaise(sessionKey, 'timeline' | 'playback' | 'media', rate, times)
napi_value paced_raise(napi_env env, napi_callback_info info) {
  const Arguments read = arguments_of(env, info);
  // Timeline stands unless the script names one of the other two kinds.
  RaisedEvent event = RaisedEvent::Timeline;
  if (is_string(env, read.values[1], "playback")) event = RaisedEvent::Playback;
  if (is_string(env, read.values[1], "media")) event = RaisedEvent::Media;
  double* times = float64_data(env, read.values[3]);
  if (times == nullptr) return throw_status(env, napi_invalid_arg);
  napi_typedarray_type type{};
  std::size_t count = 0;
  // The length of times sets how many events are raised: 500 elements at a rate of 100 put the
  // last raise 4.99 seconds after the start.
  napi_get_typedarray_info(env, read.values[3], &type, &count, nullptr, nullptr, nullptr);
  start_paced_raise(static_cast<int>(number_of(env, read.values[0])), event, number_of(env, read.values[2]),
                    static_cast<int>(count), times);
  return nullptr;
}

// After a reset of the world: released objects are freed at once, as in the product, not kept as zombies.
napi_value product_mode(napi_env, napi_callback_info) {
  standin::leave_test_mode();
  return nullptr;
}

napi_value join(napi_env, napi_callback_info) {
  // Blocks the JavaScript thread until the raising threads end. Deliveries still queued at that
  // point run later, once control returns to the event loop; since that queue has no limit, the
  // raisers cannot be stuck waiting for this thread.
  join_threads();
  return nullptr;
}

napi_value heap(napi_env env, napi_callback_info) { return number(env, heap_in_use()); }

napi_value start_sampler(napi_env env, napi_callback_info info) {
  // Without an argument the heap is sampled about every 200 µs.
  start_heap_sampler(static_cast<int>(number_of(env, arguments_of(env, info).values[0], 200)));
  return nullptr;
}

napi_value stop_sampler(napi_env env, napi_callback_info) { return number(env, stop_heap_sampler()); }

napi_value read_platform(napi_env env, napi_callback_info) { return number(env, read_sessions_through_platform()); }

// buildSessions(count, thumbnail?: Buffer): the thumbnail is read where it is, as the platform's buffer would be.
napi_value build_sessions(napi_env env, napi_callback_info info) {
  const Arguments read = arguments_of(env, info);
  void* data = nullptr;
  std::size_t length = 0;
  bool is_buffer = false;
  // Without a Buffer the pointer stays null and the length 0, and the sessions are built without
  // thumbnails. The bytes are used only before this call returns, so unlike in deliver no copy is
  // taken here.
  if (read.values[1] != nullptr && napi_is_buffer(env, read.values[1], &is_buffer) == napi_ok && is_buffer) {
    napi_get_buffer_info(env, read.values[1], &data, &length);
  }
  return build_session_objects(env, static_cast<int>(number_of(env, read.values[0])),
                               static_cast<const std::uint8_t*>(data), length);
}

napi_value init(napi_env env, napi_value exports) {
  // Only the method field is filled for each entry, and napi_default makes the exported properties
  // read-only and hidden from enumeration.
  const napi_property_descriptor functions[] = {
      {"deliver", nullptr, deliver, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"pacedRaise", nullptr, paced_raise, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"productMode", nullptr, product_mode, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"join", nullptr, join, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"heapInUse", nullptr, heap, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"startHeapSampler", nullptr, start_sampler, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"stopHeapSampler", nullptr, stop_sampler, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"readSessionsThroughPlatform", nullptr, read_platform, nullptr, nullptr, nullptr, napi_default, nullptr},
      {"buildSessions", nullptr, build_sessions, nullptr, nullptr, nullptr, napi_default, nullptr},
  };
  napi_define_properties(env, exports, std::size(functions), functions);
  return exports;
}

}  // namespace
}  // namespace velmora::bench

NAPI_MODULE(NODE_GYP_MODULE_NAME, velmora::bench::init)
