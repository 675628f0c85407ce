// CountedComObject<Derived, Interface>: the COM plumbing of the server's own small objects. AddRef and Release
// over an atomic count, the last Release deleting the object as Derived (whose destructor lets go of what it
// holds); QueryInterface answers IUnknown and Interface with the object itself. An object with more interfaces
// answers them in a QueryInterface of its own. Any thread.
#pragma once

#include <atomic>

#include "platform/winrt.h"

namespace velmora::standin {

template <class Derived, class Interface>
class CountedComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != platform::interface_id<IUnknown>() && iid != platform::interface_id<Interface>()) {
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return count_.fetch_add(1) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG remaining = count_.fetch_sub(1) - 1;
    if (remaining == 0) delete static_cast<Derived*>(this);
    return remaining;
  }

 protected:
  CountedComObject() = default;
  ~CountedComObject() = default;

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace velmora::standin
