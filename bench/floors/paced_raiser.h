// Raises one session's events in the simulated world at a steady rate from a thread of its own, writing each
// event's raise time (ns, CLOCK_MONOTONIC) to times[i] just before raising it. The system's side of the paced
// latency table. Started on the main thread.
#pragma once

namespace velmora::bench {

enum class RaisedEvent { Timeline, Playback, Media };

void start_paced_raise(int session, RaisedEvent event, double rate, int count, double* times);

}  // namespace velmora::bench
