#include "monitor/manager_handlers.h"

#include <algorithm>

#include "monitor/session_registry.h"
#include "utils/session_builder.h"

namespace velmora {

using platform::com_ptr;

std::optional<std::vector<std::string>> register_listed_sessions(MonitorState& state, platform::SessionList* list) {
  unsigned size = 0;
  if (const HRESULT hr = list->get_Size(&size); FAILED(hr)) {
    platform::drop_failure(hr);
    return std::nullopt;
  }
  std::vector<std::string> listed_ids;
  for (unsigned index = 0; index < size; ++index) {
    com_ptr<platform::Session> session;
    if (const HRESULT hr = list->GetAt(index, session.put()); FAILED(hr) || !session) {
      platform::drop_failure(hr);
      continue;
    }
    std::optional<std::string> id = read_source_app_id(session.get());
    if (!id) continue;
    listed_ids.push_back(*id);
    if (state.sessions.contains(*id)) continue;
    register_session(state, std::move(*id), std::move(session));
  }
  return listed_ids;
}

namespace {

// Takes out every registered session whose id is no longer listed and reports each removal. A removed
// session's change handlers are unregistered too: Windows would otherwise go on holding them (and through them
// the session and the callbacks) for as long as it keeps the session object, and they would report changes of
// a session JavaScript was told is gone.
void remove_unlisted_sessions(MonitorState& state, const std::vector<std::string>& listed_ids) {
  std::vector<std::string> removed_ids;
  for (const auto& [id, subscription] : state.sessions) {
    if (std::find(listed_ids.begin(), listed_ids.end(), id) == listed_ids.end()) removed_ids.push_back(id);
  }
  for (std::string& id : removed_ids) {
    auto entry = state.sessions.extract(id);
    entry.mapped().unregister();
    notify_callbacks(state.sessionRemovedCallbacks, std::move(id));
  }
}

}  // namespace

HRESULT SessionsChangedHandler::Invoke(platform::Manager* /*sender*/,
                                       platform::mc::ISessionsChangedEventArgs* /*args*/) noexcept {
  com_ptr<platform::SessionList> list;
  if (const HRESULT hr = manager_->GetSessions(list.put()); FAILED(hr) || !list) {
    platform::drop_failure(hr);
    return S_OK;
  }
  std::lock_guard lock(state_->lock);
  if (!state_->monitoring) return S_OK;
  // A list whose size cannot be read says nothing about what was added or removed.
  if (auto listed_ids = register_listed_sessions(*state_, list.get())) remove_unlisted_sessions(*state_, *listed_ids);
  return S_OK;
}

HRESULT CurrentSessionChangedHandler::Invoke(platform::Manager* /*sender*/,
                                             platform::mc::ICurrentSessionChangedEventArgs* /*args*/) noexcept {
  com_ptr<platform::Session> session;
  if (const HRESULT hr = manager_->GetCurrentSession(session.put()); FAILED(hr) || !session) {
    platform::drop_failure(hr);
    return S_OK;
  }
  std::optional<std::string> id = read_source_app_id(session.get());
  if (!id) return S_OK;
  std::lock_guard lock(state_->lock);
  notify_callbacks(state_->currentSessionChangedCallbacks, std::move(*id));
  return S_OK;
}

}  // namespace velmora
