// DelegateReference<Delegate>: how the stand-in holds a delegate it invokes later, on whatever thread completes
// an operation or raises an event. On Linux it is a counted reference. In the simulated world served to Windows
// (test/wine) it is an agile reference (RoGetAgileReference) resolved on the invoking thread, as a server in
// another process would hold a marshaled handler: COM then delivers the call as it does across apartments,
// directly to a delegate that marshals itself free-threaded, and otherwise through the message queue of the
// single-threaded apartment that handed the delegate over. Any thread.
#pragma once

#include "platform/com_ptr.h"
#include "platform/winrt.h"

#ifdef _WIN32
#include <objidl.h>
#endif

namespace velmora::standin {

#ifdef _WIN32
// An agile reference to `object` as RoGetAgileReference makes it with its default options
// (test/wine/server/agile_reference.cc).
HRESULT get_agile_reference(REFIID iid, IUnknown* object, IAgileReference** reference);
#endif

template <class Delegate>
class DelegateReference {
 public:
  // Holds `delegate`; fails as marshaling it fails (Windows only).
  HRESULT hold(Delegate* delegate) {
#ifdef _WIN32
    return get_agile_reference(platform::interface_id<Delegate>(), delegate, agile_.put());
#else
    delegate_ = platform::com_ptr<Delegate>::add_ref(delegate);
    return S_OK;
#endif
  }

  explicit operator bool() const {
#ifdef _WIN32
    return static_cast<bool>(agile_);
#else
    return static_cast<bool>(delegate_);
#endif
  }

  // The delegate as the calling thread may call it; null when nothing is held (or it cannot be resolved).
  platform::com_ptr<Delegate> resolve() const {
#ifdef _WIN32
    platform::com_ptr<Delegate> resolved;
    if (agile_ && FAILED(agile_->Resolve(platform::interface_id<Delegate>(), resolved.put_void()))) resolved.reset();
    return resolved;
#else
    return delegate_.clone();
#endif
  }

  DelegateReference clone() const {
    DelegateReference copy;
#ifdef _WIN32
    copy.agile_ = agile_.clone();
#else
    copy.delegate_ = delegate_.clone();
#endif
    return copy;
  }

 private:
#ifdef _WIN32
  platform::com_ptr<IAgileReference> agile_;
#else
  platform::com_ptr<Delegate> delegate_;
#endif
};

}  // namespace velmora::standin
