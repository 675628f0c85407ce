// Owners of libdbus references: a private connection (closed, then unreferenced), a message and a pending call,
// each released exactly once; and a DBusError that frees itself. Only the bus thread uses them once the
// connection is open.
#pragma once

#include <dbus/dbus.h>

#include <memory>

namespace velmora::mpris {

struct ConnectionCloser {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
struct MessageReleaser {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
struct PendingCallReleaser {
  void operator()(DBusPendingCall* call) const { dbus_pending_call_unref(call); }
};

using unique_connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using unique_message = std::unique_ptr<DBusMessage, MessageReleaser>;
using unique_pending_call = std::unique_ptr<DBusPendingCall, PendingCallReleaser>;

class ScopedDBusError {
 public:
  ScopedDBusError() { dbus_error_init(&error_); }
  ScopedDBusError(const ScopedDBusError&) = delete;
  ScopedDBusError& operator=(const ScopedDBusError&) = delete;
  ~ScopedDBusError() { dbus_error_free(&error_); }

  DBusError* get() { return &error_; }
  bool is_set() const { return dbus_error_is_set(&error_); }
  const char* name() const { return error_.name == nullptr ? "" : error_.name; }
  const char* message() const { return error_.message == nullptr ? "" : error_.message; }

 private:
  DBusError error_;
};

}  // namespace velmora::mpris
