/*
 * Acts as a media session manager whose answers come from the shared world, not from fields of its
 * own; only the event handlers are kept here. make lists the object in the world, which is how
 * raise comes to be called on it, and drop_state takes it off again. The interface methods check
 * their arguments first, then ask check_call for a planned fault, and only then touch the world or
 * the handlers.
 */
#include "platform/simulator/manager_object.h"

#include "platform/simulator/event_args.h"
#include "platform/simulator/world.h"
#include "platform/standin/vector_view.h"

namespace velmora::sim {

namespace mc = ABI::Windows::Media::Control;
using SessionView = standin::VectorView<mc::GlobalSystemMediaTransportControlsSession*>;

namespace {

template <class ArgumentsInterface, class Delegate>
void raise_on(platform::Manager* sender, const char* kind, standin::EventSource<Delegate>& source) {
  // The arguments object is held here for the whole of invoke. If it cannot be made, the handlers
  // are not called for this event.
  auto arguments = standin::make_object<EventArgsObject<ArgumentsInterface>>(kind);
  if (arguments) source.invoke(sender, static_cast<ArgumentsInterface*>(arguments.get()));
}

}  // namespace

ManagerObject::ManagerObject() : Object({"Manager"}) {}

platform::com_ptr<ManagerObject> ManagerObject::make() {
  auto manager = standin::make_object<ManagerObject>();
  // The world is given a plain pointer, so drop_state has to make it forget this object. A manager
  // built without make is not listed here.
  if (manager) world().add_manager(manager.get());
  return manager;
}

// Session events match neither branch and are ignored.
void ManagerObject::raise(Event event) {
  if (event == Event::SessionsChanged) {
    raise_on<mc::ISessionsChangedEventArgs>(this, "SessionsChangedEventArgs", sessions_changed_);
  } else if (event == Event::CurrentSessionChanged) {
    raise_on<mc::ICurrentSessionChangedEventArgs>(this, "CurrentSessionChangedEventArgs", current_session_changed_);
  }
}

void ManagerObject::release_handlers() {
  sessions_changed_.clear();
  current_session_changed_.clear();
}

void ManagerObject::drop_state() noexcept {
  // Leaving the world comes first, so that its list no longer leads to a manager whose handlers
  // are being cleared.
  world().forget_manager(this);
  release_handlers();
}

// S_OK with a null result means that no session is current. Otherwise detach passes the reference
// on, and the caller must release it.
HRESULT ManagerObject::GetCurrentSession(platform::Session** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (auto fault = standin::check_call("Manager.GetCurrentSession", scope())) return fault->apply();
  *result = world().current_session().detach();
  return S_OK;
}

HRESULT ManagerObject::GetSessions(platform::SessionList** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (auto fault = standin::check_call("Manager.GetSessions", scope())) return fault->apply();
  std::vector<SessionView::Entry> entries;
  for (auto& session : world().sessions_in_order()) {
    // The key is read before the session is moved into the entry, because the moved pointer can no
    // longer be used to ask for it.
    const SessionKey key = session->key();
    entries.push_back({standin::as_interface<platform::Session>(std::move(session)), key});
  }
  return standin::give(standin::make_object<SessionView>(standin::ObjectTraits{"SessionList"}, std::move(entries)),
                       result);
}

HRESULT ManagerObject::add_CurrentSessionChanged(platform::CurrentSessionChangedDelegate* handler,
                                                 EventRegistrationToken* token) {
  // The token is cleared before the fault check, so a caller that gets a planned fault sees 0 and
  // not a stale value.
  if (token != nullptr) *token = EventRegistrationToken{0};
  if (auto fault = standin::check_call("Manager.add_CurrentSessionChanged", scope())) return fault->apply();
  return current_session_changed_.add(handler, token);
}

HRESULT ManagerObject::remove_CurrentSessionChanged(EventRegistrationToken token) {
  // A planned fault returns before the removal, so the handler stays registered.
  if (auto fault = standin::check_call("Manager.remove_CurrentSessionChanged", scope())) return fault->apply();
  return current_session_changed_.remove(token);
}

HRESULT ManagerObject::add_SessionsChanged(platform::SessionsChangedDelegate* handler, EventRegistrationToken* token) {
  if (token != nullptr) *token = EventRegistrationToken{0};
  if (auto fault = standin::check_call("Manager.add_SessionsChanged", scope())) return fault->apply();
  return sessions_changed_.add(handler, token);
}

HRESULT ManagerObject::remove_SessionsChanged(EventRegistrationToken token) {
  if (auto fault = standin::check_call("Manager.remove_SessionsChanged", scope())) return fault->apply();
  return sessions_changed_.remove(token);
}

}  // namespace velmora::sim
