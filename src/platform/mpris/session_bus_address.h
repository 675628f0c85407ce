// Where the session bus is: DBUS_SESSION_BUS_ADDRESS, else the socket a systemd user session keeps at
// $XDG_RUNTIME_DIR/bus. Nothing is ever launched to provide a bus. Any thread.
#pragma once

#include <optional>
#include <string>

namespace velmora::mpris {

std::optional<std::string> session_bus_address();

}  // namespace velmora::mpris
