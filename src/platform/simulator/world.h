// The simulated media session world: its sessions (one object each) in the manager's order, the current
// session, and the managers alive, which receive the manager events. One mutex guards it; nothing under it calls
// the system or releases an object, since a handler or a last Release may call back into the world. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/simulator/session_object.h"

namespace velmora::sim {

class ManagerObject;

class World {
 public:
  SessionKey add_session(const SessionSpec& layout);
  void update_session(SessionKey key, const SessionSpec& layout);
  void remove_session(SessionKey key);
  void set_session_order(const std::vector<SessionKey>& keys);
  void set_current_session(std::optional<SessionKey> key);
  bool has_session(SessionKey key) const;

  platform::com_ptr<SessionObject> current_session() const;
  // The manager's list, in order, with repeats.
  std::vector<platform::com_ptr<SessionObject>> sessions_in_order() const;
  // The targets of a session event: that session, or every session of the world.
  std::vector<platform::com_ptr<SessionObject>> event_targets(std::optional<SessionKey> key) const;

  void add_manager(ManagerObject* manager);
  void forget_manager(ManagerObject* manager);
  std::vector<platform::com_ptr<ManagerObject>> live_managers() const;

  // Empties the world: its sessions close and leave; live managers keep living (the system holds them) but
  // lose their handlers.
  void reset();

 private:
  mutable std::mutex mutex_;
  std::map<SessionKey, platform::com_ptr<SessionObject>> sessions_;
  std::vector<SessionKey> order_;
  std::optional<SessionKey> current_;
  std::vector<ManagerObject*> managers_;  // not owned: each leaves the list at its last Release
  SessionKey next_key_ = 1;
};

World& world();

}  // namespace velmora::sim
