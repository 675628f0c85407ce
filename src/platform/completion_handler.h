// CompletionHandler: the delegate Windows calls when an awaited asynchronous operation finishes. It sets the
// waiting thread's event and nothing else. Invoke runs on a thread of Windows' choosing; the handler is agile
// and its count atomic. It does not own the event: the waiting thread closes it after the wait, and the handler
// may outlive it, since Windows may release its last reference later (it only touches the event inside Invoke,
// which happens before the wait ends).
#pragma once

#include <atomic>

#include "platform/winrt.h"

namespace velmora::platform {

template <class Operation, class Delegate>
class CompletionHandler final : public Delegate {
 public:
  explicit CompletionHandler(HANDLE event) : event_(event) {}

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
    if (remaining == 0) delete this;
    return remaining;
  }

  HRESULT STDMETHODCALLTYPE Invoke(Operation* /*asyncInfo*/, wf::AsyncStatus /*status*/) noexcept override {
    SetEvent(event_);
    return S_OK;
  }

 private:
  ~CompletionHandler() = default;

  std::atomic<ULONG> count_{1};
  HANDLE event_;
};

}  // namespace velmora::platform
