/*
 * Finds the address by trying the environment variable first and the socket in the runtime
 * directory second. A variable that is set decides the outcome alone: if nothing but autolaunch
 * entries is in it, the result is a failure and the socket is not tried.
 */
#include "platform/mpris/session_bus_address.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace velmora::mpris {
namespace {

// The entries of an address are separated by ';' (a ';' inside a value is escaped).
std::string without_autolaunch(std::string_view address) {
  // Rebuilds the list from the entries kept, in their order: "a;autolaunch:;b" gives "a;b". Empty
  // entries drop out as well.
  std::string kept;
  while (!address.empty()) {
    const std::size_t end = address.find(';');
    const std::string_view entry = address.substr(0, end);
    if (!entry.empty() && !entry.starts_with("autolaunch:")) {
      if (!kept.empty()) kept += ';';
      kept += entry;
    }
    if (end == std::string_view::npos) break;
    address.remove_prefix(end + 1);
  }
  return kept;
}

}  // namespace

Outcome<std::string, NoSessionBus> session_bus_address() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') {
    std::string usable = without_autolaunch(address);
    if (usable.empty()) {
      return NoSessionBus{"No D-Bus session bus: DBUS_SESSION_BUS_ADDRESS names only autolaunch, which is not used"};
    }
    return usable;
  }
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir != nullptr && *runtime_dir != '\0') {
    const std::string socket = std::string(runtime_dir) + "/bus";
    struct stat status {};
    // The path is only a convention, so it is offered only if a socket exists there now.
    if (stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return "unix:path=" + socket;
  }
  return NoSessionBus{"No D-Bus session bus: DBUS_SESSION_BUS_ADDRESS is not set"};
}

}  // namespace velmora::mpris
