/*
 * Holds the sessions in a map by key, while the manager's order and the current session are bare
 * keys kept beside it. Changes to these happen under the mutex; calls into session and manager
 * objects wait until it is released, with a counted reference keeping each object alive in
 * between. Readers return counted references, so a session already handed out outlives its removal
 * here.
 */
#include "platform/simulator/world.h"

#include <algorithm>

#include "platform/simulator/manager_object.h"
#include "platform/standin/object.h"

namespace velmora::sim {

using platform::com_ptr;

World& world() {
  static auto* instance = new World;
  return *instance;
}

SessionKey World::add_session(const SessionSpec& layout) {
  SessionState state = make_session_state(layout);
  std::lock_guard lock(mutex_);
  const SessionKey key = next_key_++;
  auto object = standin::make_object<SessionObject>(key, std::move(state));
  // The key is used up even when the object cannot be made; has_session then answers false for it.
  if (!object) return key;
  sessions_.emplace(key, std::move(object));
  order_.push_back(key);
  return key;
}

void World::update_session(SessionKey key, const SessionSpec& layout) {
  com_ptr<SessionObject> object;
  {
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(key);
    if (found == sessions_.end()) return;
    // The extra reference keeps the session alive if another thread removes it between the unlock
    // and the update.
    object = found->second.clone();
  }
  object->update(make_session_state(layout));
}

void World::remove_session(SessionKey key) {
  com_ptr<SessionObject> removed;
  {
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(key);
    if (found == sessions_.end()) return;
    removed = std::move(found->second);
    sessions_.erase(found);
    // Erases each repeat of the key. sessions_in_order looks keys up with at(), which throws for
    // one left behind.
    std::erase(order_, key);
    if (current_ == key) current_.reset();
  }
  removed->close();
}

void World::set_session_order(const std::vector<SessionKey>& keys) {
  std::lock_guard lock(mutex_);
  order_.clear();
  for (SessionKey key : keys) {
    // Unknown keys are dropped and repeats stay: with sessions 1 and 2, the keys {2, 9, 2} give
    // the order {2, 2}. Session 1 remains in the world but is not listed.
    if (sessions_.contains(key)) order_.push_back(key);
  }
}

void World::set_current_session(std::optional<SessionKey> key) {
  std::lock_guard lock(mutex_);
  // The key is not checked; current_session gives null while no session has it.
  current_ = key;
}

bool World::has_session(SessionKey key) const {
  std::lock_guard lock(mutex_);
  return sessions_.contains(key);
}

com_ptr<SessionObject> World::current_session() const {
  std::lock_guard lock(mutex_);
  if (!current_) return nullptr;
  auto found = sessions_.find(*current_);
  return found == sessions_.end() ? nullptr : found->second.clone();
}

std::vector<com_ptr<SessionObject>> World::sessions_in_order() const {
  std::lock_guard lock(mutex_);
  std::vector<com_ptr<SessionObject>> list;
  list.reserve(order_.size());
  for (SessionKey key : order_) list.push_back(sessions_.at(key).clone());
  return list;
}

std::vector<com_ptr<SessionObject>> World::event_targets(std::optional<SessionKey> key) const {
  std::lock_guard lock(mutex_);
  std::vector<com_ptr<SessionObject>> targets;
  for (const auto& [session_key, object] : sessions_) {
    // Without a key this includes sessions missing from the order, and they come in key order.
    if (!key || *key == session_key) targets.push_back(object.clone());
  }
  return targets;
}

void World::add_manager(ManagerObject* manager) {
  std::lock_guard lock(mutex_);
  managers_.push_back(manager);
}

void World::forget_manager(ManagerObject* manager) {
  std::lock_guard lock(mutex_);
  std::erase(managers_, manager);
}

// A manager whose last Release has begun cannot be revived; it leaves the list before it is freed, and it takes
// this lock to leave, so every pointer seen here is still allocated.
std::vector<com_ptr<ManagerObject>> World::live_managers() const {
  std::lock_guard lock(mutex_);
  std::vector<com_ptr<ManagerObject>> live;
  for (ManagerObject* manager : managers_) {
    if (manager->try_add_ref()) live.push_back(com_ptr<ManagerObject>::attach(manager));
  }
  return live;
}

void World::reset() {
  std::map<SessionKey, com_ptr<SessionObject>> sessions;
  {
    std::lock_guard lock(mutex_);
    sessions.swap(sessions_);
    order_.clear();
    current_.reset();
    next_key_ = 1;
  }
  for (auto& [key, session] : sessions) session->close();
  // live_managers locks the mutex itself, so this must run after the block above has released it.
  for (auto& manager : live_managers()) manager->release_handlers();
}

}  // namespace velmora::sim
