// The delivery floor: a bare thread-safe function fed by raising threads, whose main-thread side builds the
// system's payload shape for each callback and calls it as callback(null, payload). Nothing else: no handle
// lists, no locks of its own, no reading of a platform. Started on the main thread; the raising threads run
// off it.
#pragma once

#include <node_api.h>

#include <vector>

#include "floor_shapes.h"

namespace velmora::bench {

enum class PayloadKind { Timeline, Media };

struct DeliveryPlan {
  PayloadKind kind = PayloadKind::Timeline;
  int threads = 1;
  int perThread = 1;
  // Media: copied once per event on the raising thread (the read every media event makes), then one external
  // Buffer per callback over that one copy.
  FloorMedia media;
  std::vector<std::uint8_t> thumbnail;
  // Paced runs: events per second on one thread, each event's raise time written to times[i] (ns).
  double rate = 0;
  double* times = nullptr;
};

// One payload object per callback per event, as the system gives each callback its own object.
napi_status start_delivery(napi_env env, const std::vector<napi_value>& callbacks, DeliveryPlan plan);

}  // namespace velmora::bench
