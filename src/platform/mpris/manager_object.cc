/*
 * Puts a thin COM-style face on the bus service: queries are answered from the service's published
 * sessions, while handlers are kept here, in one event source per event. make() enters the manager
 * in the service's list, raise() turns a manager event into handler calls, and drop_state() undoes
 * both the listing and the registrations.
 */
#include "platform/mpris/manager_object.h"

#include "platform/mpris/bus_service.h"
#include "platform/mpris/event_args.h"
#include "platform/standin/vector_view.h"

namespace velmora::mpris {

namespace mc = ABI::Windows::Media::Control;
using SessionView = standin::VectorView<mc::GlobalSystemMediaTransportControlsSession*>;

ManagerObject::ManagerObject(std::shared_ptr<BusService> service) : Object({"Manager"}), service_(std::move(service)) {}

platform::com_ptr<ManagerObject> ManagerObject::make(const std::shared_ptr<BusService>& service) {
  // Listing waits until the object is fully built, because add_manager() takes a plain pointer
  // that other threads may then use.
  auto manager = standin::make_object<ManagerObject>(service);
  if (manager) service->add_manager(manager.get());
  return manager;
}

void ManagerObject::raise(ManagerEvent event) {
  // raise_event deduces its sender type from this pointer, so the cast makes handlers receive the
  // interface, not the concrete class.
  auto* sender = static_cast<platform::Manager*>(this);
  if (event == ManagerEvent::SessionsChanged) {
    raise_event<mc::ISessionsChangedEventArgs>(sender, "SessionsChangedEventArgs", sessions_changed_);
  } else {
    raise_event<mc::ICurrentSessionChangedEventArgs>(sender, "CurrentSessionChangedEventArgs",
                                                     current_session_changed_);
  }
}

void ManagerObject::drop_state() noexcept {
  // The service's list holds an unowned pointer, so the manager must leave it before its state
  // goes.
  service_->forget_manager(this);
  sessions_changed_.clear();
  current_session_changed_.clear();
}

HRESULT ManagerObject::GetCurrentSession(platform::Session** result) {
  if (result == nullptr) return E_POINTER;
  *result = standin::as_interface<platform::Session>(service_->current_session()).detach();
  return S_OK;
}

HRESULT ManagerObject::GetSessions(platform::SessionList** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  std::vector<SessionView::Entry> entries;
  // sessions() returns its vector by value, so moving each reference out empties only this copy,
  // not the service's published list.
  for (auto& session : service_->sessions()) {
    entries.push_back({standin::as_interface<platform::Session>(std::move(session)), std::nullopt});
  }
  return standin::give(standin::make_object<SessionView>(standin::ObjectTraits{"SessionList"}, std::move(entries)),
                       result);
}

HRESULT ManagerObject::add_CurrentSessionChanged(platform::CurrentSessionChangedDelegate* handler,
                                                 EventRegistrationToken* token) {
  return current_session_changed_.add(handler, token);
}
HRESULT ManagerObject::remove_CurrentSessionChanged(EventRegistrationToken token) {
  return current_session_changed_.remove(token);
}
HRESULT ManagerObject::add_SessionsChanged(platform::SessionsChangedDelegate* handler, EventRegistrationToken* token) {
  return sessions_changed_.add(handler, token);
}
HRESULT ManagerObject::remove_SessionsChanged(EventRegistrationToken token) { return sessions_changed_.remove(token); }

}  // namespace velmora::mpris
