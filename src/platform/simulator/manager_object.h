// A session manager, as RequestAsync gives a new one each call. It reads the world when asked: GetSessions a
// snapshot list of the session objects in the world's order (repeats included), GetCurrentSession the current
// session's object or null. Every live manager receives the world's SessionsChanged and CurrentSessionChanged.
// Operation names: "Manager.GetCurrentSession", "Manager.GetSessions", "Manager.add_SessionsChanged",
// "Manager.remove_SessionsChanged", "Manager.add_CurrentSessionChanged", "Manager.remove_CurrentSessionChanged",
// and the list's "SessionList.get_Size", "SessionList.GetAt" (a rule for a session matches the index holding
// it). Any thread.
#pragma once

#include "platform/simulator/simulator.h"
#include "platform/standin/event_source.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class ManagerObject final : public standin::Object<ManagerObject, platform::Manager> {
 public:
  ManagerObject();

  // A new manager, listed in the world so that it receives the manager events.
  static platform::com_ptr<ManagerObject> make();

  // Invokes the handlers of one of the two manager events, with this manager as the sender.
  void raise(Event event);
  void release_handlers();

  HRESULT STDMETHODCALLTYPE GetCurrentSession(platform::Session** result) override;
  HRESULT STDMETHODCALLTYPE GetSessions(platform::SessionList** result) override;
  HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(platform::CurrentSessionChangedDelegate* handler,
                                                      EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_CurrentSessionChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_SessionsChanged(platform::SessionsChangedDelegate* handler,
                                                EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_SessionsChanged(EventRegistrationToken token) override;

 private:
  void drop_state() noexcept override;

  standin::EventSource<platform::SessionsChangedDelegate> sessions_changed_{"SessionsChanged"};
  standin::EventSource<platform::CurrentSessionChangedDelegate> current_session_changed_{"CurrentSessionChanged"};
};

}  // namespace velmora::sim
