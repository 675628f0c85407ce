// AgileHandler: the COM plumbing shared by the event handler objects the monitor registers with Windows.
// Answers its delegate interface, IUnknown and IAgileObject (so Windows may invoke it on any thread without
// marshalling); counts references atomically; frees the Derived object with the last Release, on whatever
// thread that happens.
#pragma once

#include <atomic>
#include <optional>

#include "platform/windows_failure.h"
#include "platform/winrt.h"

namespace velmora {

template <class Delegate, class Derived>
class AgileHandler : public Delegate {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
    using platform::interface_id;
    if (object == nullptr) return E_POINTER;
    if (iid == interface_id<Delegate>() || iid == interface_id<IUnknown>() || iid == interface_id<IAgileObject>()) {
      *object = static_cast<Delegate*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const ULONG remaining = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) delete static_cast<Derived*>(this);
    return remaining;
  }

 protected:
  AgileHandler() = default;
  ~AgileHandler() = default;

 private:
  std::atomic<ULONG> count_{1};
};

// Registers `handler` through `add` (a member of Source such as add_SessionsChanged), then lets go of the
// creation reference: while registered, Windows holds its own. Gives the token, or nothing on failure (dropped).
template <class Source, class Handler, class Add>
std::optional<EventRegistrationToken> register_handler(Source* source, Handler* handler, Add add) {
  EventRegistrationToken token{};
  const HRESULT hr = (source->*add)(handler, &token);
  handler->Release();
  if (FAILED(hr)) {
    platform::drop_failure(hr);
    return std::nullopt;
  }
  return token;
}

}  // namespace velmora
