// raise, raise_now and wait_for_raises: the world's events, invoked as Windows invokes them, from threads of
// the simulator. Each delivery reads its targets from the world at that moment and invokes their handlers
// outside the world's lock.
#include <chrono>
#include <thread>

#include "platform/simulator/manager_object.h"
#include "platform/simulator/simulator.h"
#include "platform/simulator/world.h"
#include "platform/standin/counters.h"
#include "platform/standin/thread_group.h"

namespace velmora::sim {
namespace {

standin::ThreadGroup& raise_threads() {
  static auto* group = new standin::ThreadGroup;
  return *group;
}

const char* event_name(Event event) {
  switch (event) {
    case Event::SessionsChanged:
      return "SessionsChanged";
    case Event::CurrentSessionChanged:
      return "CurrentSessionChanged";
    case Event::MediaPropertiesChanged:
      return "MediaPropertiesChanged";
    case Event::PlaybackInfoChanged:
      return "PlaybackInfoChanged";
    case Event::TimelinePropertiesChanged:
      return "TimelinePropertiesChanged";
  }
  return "Unknown";
}

void deliver(Event event, std::optional<SessionKey> session) {
  standin::count(std::string("raises.").append(event_name(event)));
  if (event == Event::SessionsChanged || event == Event::CurrentSessionChanged) {
    for (auto& manager : world().live_managers()) manager->raise(event);
  } else {
    for (auto& target : world().event_targets(session)) target->raise(event);
  }
}

void run_raises(const Raise& raise) {
  for (int i = 0; i < raise.perThread; ++i) {
    if (i > 0 && raise.intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(raise.intervalMs));
    deliver(raise.event, raise.session);
  }
}

}  // namespace

void raise(const Raise& raise) {
  for (int i = 0; i < raise.threads; ++i) {
    if (!raise_threads().start([raise] { run_raises(raise); })) run_raises(raise);
  }
}

void raise_now(const Raise& raise) {
  for (int i = 0; i < raise.threads; ++i) run_raises(raise);
}

void wait_for_raises() { raise_threads().join_all(); }

}  // namespace velmora::sim
