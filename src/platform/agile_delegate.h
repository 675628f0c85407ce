// AgileDelegate: the COM plumbing of every delegate object the system hands to Windows (completion handlers,
// event handlers). Answers its delegate interface, IUnknown, IAgileObject and, through the free-threaded
// marshaler it aggregates, IMarshal: Windows then calls it directly on whatever thread completes the operation or
// raises the event, even when it was handed over from a single-threaded apartment, instead of sending the call
// to that apartment's message queue, where a thread blocked in a wait would never take it. Counts references
// atomically; frees the Derived object with the last Release, on whatever thread that happens.
#pragma once

#include <atomic>

#include "platform/com_ptr.h"
#include "platform/windows_failure.h"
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
    if (iid == interface_id<IMarshal>() && marshaler_) return marshaler_->QueryInterface(iid, object);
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
  // Without a marshaler (it could not be made) the delegate is still agile; it only lacks IMarshal.
  AgileDelegate() {
    if (const HRESULT hr = CoCreateFreeThreadedMarshaler(static_cast<Delegate*>(this), marshaler_.put()); FAILED(hr)) {
      drop_failure(hr);
      marshaler_.reset();
    }
  }
  ~AgileDelegate() = default;

 private:
  std::atomic<ULONG> count_{1};
  com_ptr<IUnknown> marshaler_;  // the aggregated marshaler's non-delegating IUnknown
};

}  // namespace velmora::platform
