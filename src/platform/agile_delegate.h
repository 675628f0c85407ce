// AgileDelegate: the COM plumbing of every delegate object the system hands to Windows (completion handlers,
// event handlers). Answers its delegate interface, IUnknown and IAgileObject (so Windows may invoke it on any
// thread without marshalling); counts references atomically; frees the Derived object with the last Release,
// on whatever thread that happens.
#pragma once

#include <atomic>

#include "platform/winrt.h"

namespace velmora::platform {

template <class Delegate, class Derived>
class AgileDelegate : public Delegate {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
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
  AgileDelegate() = default;
  ~AgileDelegate() = default;

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace velmora::platform
