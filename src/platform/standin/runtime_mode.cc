/*
 * One atomic flag, off at start; the release stores pair with the acquire load, so a reader sees
 * what preceded the switch.
 */
#include "platform/standin/runtime_mode.h"

#include <atomic>

namespace velmora::standin {
namespace {
std::atomic<bool> test_mode{false};
}

bool in_test_mode() { return test_mode.load(std::memory_order_acquire); }
void enter_test_mode() { test_mode.store(true, std::memory_order_release); }
void leave_test_mode() { test_mode.store(false, std::memory_order_release); }

}  // namespace velmora::standin
