// Product or test mode of the stand-in runtime. The product never leaves product mode: a released object or
// string is freed at once. The first reset of the simulated world switches to test mode, in which released
// objects, strings and handles are kept as inert zombies until the next reset, so that a use after the last
// release is counted ("overReleases") instead of touching freed memory. Benchmarks leave test mode after a
// reset, so that what they measure frees as the product does. Any thread.
#pragma once

namespace velmora::standin {

bool in_test_mode();
void enter_test_mode();
void leave_test_mode();

}  // namespace velmora::standin
