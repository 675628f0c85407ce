/*
 * Counts references with compare-and-swap loops that refuse to leave zero, so a dead object cannot
 * be revived. Construction raises two live gauges; the release that takes the count to zero lowers
 * them, drops the object's state and then frees it or keeps it as a zombie. Process-lifetime
 * objects skip both ends.
 */
#include "platform/standin/counted_object.h"

#include "platform/standin/runtime_mode.h"

namespace velmora::standin {
namespace {

Counter& live_objects() {
  static Counter& live = counter("live.objects");
  return live;
}

}  // namespace

CountedObject::CountedObject(const ObjectTraits& traits) : traits_(traits) {
  if (traits_.process_lifetime) return;
  live_kind_ = &counter(std::string("live.").append(traits_.kind));
  live_kind_->fetch_add(1, std::memory_order_relaxed);
  live_objects().fetch_add(1, std::memory_order_relaxed);
}

ULONG CountedObject::add_ref() noexcept {
  ULONG current = count_.load(std::memory_order_relaxed);
  do {
    if (current == 0) {
      count("overReleases");
      return 0;
    }
  } while (!count_.compare_exchange_weak(current, current + 1, std::memory_order_relaxed));
  return current + 1;
}

bool CountedObject::try_add_ref() noexcept {
  ULONG current = count_.load(std::memory_order_relaxed);
  do {
    if (current == 0) return false;
  } while (!count_.compare_exchange_weak(current, current + 1, std::memory_order_relaxed));
  return true;
}

bool CountedObject::check_alive() noexcept {
  if (count_.load(std::memory_order_acquire) != 0) return true;
  count("overReleases");
  return false;
}

ULONG CountedObject::release() noexcept {
  // A process-lifetime object keeps the reference of its maker: releasing that one is an over-release too.
  const ULONG floor = traits_.process_lifetime ? 1 : 0;
  ULONG current = count_.load(std::memory_order_relaxed);
  do {
    // With a floor of 1, a count of 2 drops to 1, but a release at 1 changes nothing and returns
    // 1. Process-lifetime objects thus never reach final_release, where their live_kind_ would be
    // null.
    if (current <= floor) {
      count("overReleases");
      return current;
    }
  } while (!count_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel));
  // final_release may delete this object, so the return below uses only the local copy.
  if (current == 1) final_release();
  return current - 1;
}

std::string CountedObject::operation(std::string_view method) const {
  return std::string(traits_.kind).append(".").append(method);
}

void CountedObject::final_release() noexcept {
  live_kind_->fetch_sub(1, std::memory_order_relaxed);
  live_objects().fetch_sub(1, std::memory_order_relaxed);
  drop_state();
  if (!in_test_mode()) {
    delete this;
    return;
  }
  keep_zombie(this);
}

}  // namespace velmora::standin
