/*
 * Puts the runtime's shared state back to its defaults and, as a separate step, joins the threads
 * of late completions. reset_runtime joins nothing itself, so the join has to come first: a thread
 * still running could use a zombie while it is freed.
 */
#include "platform/standin/runtime_reset.h"

#include "platform/standin/apartment.h"
#include "platform/standin/completion_plans.h"
#include "platform/standin/counted_object.h"
#include "platform/standin/counters.h"
#include "platform/standin/dynamic_libraries.h"
#include "platform/standin/error_info.h"
#include "platform/standin/fault_registry.h"
#include "platform/standin/runtime_mode.h"
#include "platform/standin/system_clock.h"
#include "platform/standin/thread_group.h"
#include "platform/standin/tracked_memory.h"
#include "platform/standin/win32_events.h"

namespace velmora::standin {

void join_completion_threads() { completion_threads().join_all(); }

void reset_runtime() {
  clear_fault_rules();
  clear_completion_plans();
  set_mta_joined(false);
  set_thread_apartment(std::nullopt);
  make_all_libraries_available();
  set_factories_agile(true);
  set_scripted_clock(std::nullopt);
  clear_thread_error_info();
  free_zombie_objects();
  free_zombie_blocks();
  forget_closed_events();
  // Follows the frees, so that whatever they add to a total is cleared too.
  zero_totals();
  enter_test_mode();
}

}  // namespace velmora::standin
