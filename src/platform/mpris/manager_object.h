// A session manager, as RequestAsync gives a new one each call, over the process's bus service: GetSessions
// lists the players' sessions in the order they appeared, GetCurrentSession gives the current one or null.
// Every live manager of a service receives its SessionsChanged and CurrentSessionChanged. Any thread.
#pragma once

#include <memory>

#include "platform/standin/event_source.h"
#include "platform/standin/object.h"

namespace velmora::mpris {

class BusService;

enum class ManagerEvent { SessionsChanged, CurrentSessionChanged };

class ManagerObject final : public standin::Object<ManagerObject, platform::Manager> {
 public:
  explicit ManagerObject(std::shared_ptr<BusService> service);

  // A new manager, listed by the service so that it receives the manager events.
  static platform::com_ptr<ManagerObject> make(const std::shared_ptr<BusService>& service);

  void raise(ManagerEvent event);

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

  const std::shared_ptr<BusService> service_;
  standin::EventSource<platform::SessionsChangedDelegate> sessions_changed_{"SessionsChanged"};
  standin::EventSource<platform::CurrentSessionChangedDelegate> current_session_changed_{"CurrentSessionChanged"};
};

}  // namespace velmora::mpris
