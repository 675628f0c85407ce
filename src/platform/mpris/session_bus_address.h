// Where the session bus is: DBUS_SESSION_BUS_ADDRESS, else the socket a systemd user session keeps at
// $XDG_RUNTIME_DIR/bus. Nothing is ever launched to provide a bus: autolaunch: entries of the address are left
// out. Any thread.
#pragma once

#include <string>

#include "utils/outcome.h"

namespace velmora::mpris {

struct NoSessionBus {
  std::string reason;  // a sentence naming the problem
};

// The address to connect to, or why there is none.
Outcome<std::string, NoSessionBus> session_bus_address();

}  // namespace velmora::mpris
