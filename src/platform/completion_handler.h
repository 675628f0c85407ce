// CompletionHandler: the delegate Windows calls when an awaited asynchronous operation finishes. It sets the
// waiting thread's event and nothing else. Invoke runs on a thread of Windows' choosing; the handler is agile
// and its count atomic. It does not own the event: the waiting thread closes it after the wait, and the handler
// may outlive it, since Windows may release its last reference later (it only touches the event inside Invoke,
// which happens before the wait ends).
#pragma once

#include "platform/agile_delegate.h"
#include "platform/winrt.h"

namespace velmora::platform {

template <class Operation, class Delegate>
class CompletionHandler final : public AgileDelegate<Delegate, CompletionHandler<Operation, Delegate>> {
 public:
  explicit CompletionHandler(HANDLE event) : event_(event) {}

  HRESULT STDMETHODCALLTYPE Invoke(Operation* /*asyncInfo*/, wf::AsyncStatus /*status*/) noexcept override {
    SetEvent(event_);
    return S_OK;
  }

 private:
  HANDLE event_;
};

}  // namespace velmora::platform
