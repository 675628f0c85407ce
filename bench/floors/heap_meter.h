// The native heap in use (malloc's own count: bytes in chunks handed out, mmapped ones included), and its peak
// over a span, sampled from a thread of its own. Any thread.
#pragma once

namespace velmora::bench {

double heap_in_use();
void start_heap_sampler(int interval_us);
double stop_heap_sampler();  // the peak since start_heap_sampler

}  // namespace velmora::bench
