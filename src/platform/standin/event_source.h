// EventSource<Delegate>: the handlers registered on one event of one object, as the Windows Runtime keeps them.
//
// add gives a unique 64-bit token and keeps a reference to the handler; remove releases it. A token that is
// not registered (removed already, or never given) is accepted with S_OK and counted in "unknownTokens", as
// Windows event sources accept it. close ends the event for good: it releases every handler, and later adds
// still give a token but keep nothing (the object's events have ended); clear only releases them. An invocation copies
// the handler list under the lock, with a reference each, and invokes them outside it. "handlers.<event>" counts the
// handlers held, "invocations.<event>" every handler invocation. Any thread.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/standin/counters.h"
#include "platform/standin/delegate_reference.h"
#include "platform/standin/free_threaded_marshaler.h"

namespace velmora::standin {

// Unique for the life of the process, never zero.
EventRegistrationToken next_event_token();

template <class Delegate>
class EventSource {
 public:
  explicit EventSource(const char* event_name)
      : held_(counter(std::string("handlers.").append(event_name))),
        invocations_(counter(std::string("invocations.").append(event_name))) {}
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;
  ~EventSource() { close(); }

  HRESULT add(Delegate* handler, EventRegistrationToken* token) {
    if (token == nullptr) return E_POINTER;
    *token = EventRegistrationToken{0};
    if (handler == nullptr) return E_INVALIDARG;
    count_unmarshalable_delegate(handler);
    DelegateReference<Delegate> held;
    if (const HRESULT hr = held.hold(handler); FAILED(hr)) return hr;
    *token = next_event_token();
    std::lock_guard lock(mutex_);
    if (closed_) return S_OK;
    registrations_.push_back({token->value, std::move(held)});
    held_.fetch_add(1);
    return S_OK;
  }

  HRESULT remove(EventRegistrationToken token) {
    DelegateReference<Delegate> removed;
    {
      std::lock_guard lock(mutex_);
      for (auto it = registrations_.begin(); it != registrations_.end(); ++it) {
        if (it->token == token.value) {
          removed = std::move(it->handler);
          registrations_.erase(it);
          held_.fetch_sub(1);
          break;
        }
      }
    }
    if (!removed) count("unknownTokens");
    return S_OK;
  }

  template <class Sender, class Arguments>
  void invoke(Sender* sender, Arguments* arguments) {
    std::vector<DelegateReference<Delegate>> handlers;
    {
      std::lock_guard lock(mutex_);
      for (const Registration& registration : registrations_) handlers.push_back(registration.handler.clone());
    }
    for (const auto& held : handlers) {
      invocations_.fetch_add(1);
      if (platform::com_ptr<Delegate> handler = held.resolve()) handler->Invoke(sender, arguments);
    }
  }

  // Releases every handler; later adds are kept as usual.
  void clear() { release_handlers(false); }

  // Releases every handler and ends the event: later adds keep nothing.
  void close() { release_handlers(true); }

 private:
  struct Registration {
    INT64 token;
    DelegateReference<Delegate> handler;
  };

  // The handlers are released after the lock: a handler's release may call back into this object.
  void release_handlers(bool end_event) {
    std::vector<Registration> released;
    std::lock_guard lock(mutex_);
    closed_ = closed_ || end_event;
    released.swap(registrations_);
    held_.fetch_sub(static_cast<std::int64_t>(released.size()));
  }

  std::mutex mutex_;
  std::vector<Registration> registrations_;
  bool closed_ = false;
  Counter& held_;
  Counter& invocations_;
};

}  // namespace velmora::standin
