// Win32 events inside the stand-in. A handle is the address of its event; the table of open handles tells a
// close of an unknown or already closed handle ("overReleases") from a real one. Any thread.
#pragma once

namespace velmora::standin {

// Forgets the closed events kept in test mode (so that a closed handle's address is not reused before the
// reset that ends the test). Called by the reset of the world.
void forget_closed_events();

}  // namespace velmora::standin
