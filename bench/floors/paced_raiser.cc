/*
 * Raises simulated events on a schedule from a thread in the shared list, so join_threads waits
 * for it too.
 */
#include "paced_raiser.h"

#include "bench_threads.h"
#include "platform/simulator/simulator.h"

namespace velmora::bench {
namespace {

sim::Event world_event(RaisedEvent event) {
  switch (event) {
    case RaisedEvent::Playback:
      return sim::Event::PlaybackInfoChanged;
    case RaisedEvent::Media:
      return sim::Event::MediaPropertiesChanged;
    case RaisedEvent::Timeline:
      break;
  }
  return sim::Event::TimelinePropertiesChanged;
}

}  // namespace

void start_paced_raise(int session, RaisedEvent event, double rate, int count, double* times) {
  const sim::Raise raise{.event = world_event(event), .session = session, .threads = 1, .perThread = 1};
  // The pointer is captured as it is, so the array must stay alive until join_threads returns.
  start_thread([raise, rate, count, times] {
    const double start = monotonic_ns();
    for (int sequence = 0; sequence < count; ++sequence) {
      // Counted from the start, so delays do not add up: at rate 50, event 4 is due at 80 ms.
      wait_until_ns(start + sequence * 1e9 / rate);
      times[sequence] = monotonic_ns();
      sim::raise_now(raise);
    }
  });
}

}  // namespace velmora::bench
