// The reset of the generic stand-in runtime, run by the reset of the simulated world once none of its threads
// runs: forgets faults and completion plans, restores the defaults (outside the apartment, libraries available,
// agile factories, real clock), releases the calling thread's error information, frees the zombies, zeroes the
// totals and enters test mode. Any thread.
#pragma once

namespace velmora::standin {

// Joins the threads that complete delayed operations.
void join_completion_threads();

void reset_runtime();

}  // namespace velmora::standin
