#include "platform/standin/free_threaded_marshaler.h"

#include <atomic>
#include <new>

#include "platform/com_ptr.h"
#include "platform/standin/counters.h"
#include "platform/standin/fault_registry.h"

namespace velmora::standin {
namespace {

// The non-delegating IUnknown, owned by the outer object alone, and the IMarshal it hands out, whose IUnknown
// methods go to the outer object, so that the outer object's count covers every reference to its IMarshal.
class FreeThreadedMarshaler final : public IMarshal {
 public:
  // Without an outer object the marshaler's own inner IUnknown takes that role, so the forwarding
  // below needs no null check.
  explicit FreeThreadedMarshaler(IUnknown* outer) : inner_(*this), outer_(outer != nullptr ? outer : &inner_) {
    count("live.FreeThreadedMarshaler");
    count("live.objects");
  }

  IUnknown* inner() { return &inner_; }
  IUnknown* outer() const { return outer_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return outer_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

 private:
  struct Inner final : IUnknown {
    explicit Inner(FreeThreadedMarshaler& owner) : owner(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (iid == IUnknown::kIid) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      if (iid == IMarshal::kIid) {
        *object = static_cast<IMarshal*>(&owner);
        // When aggregated, this raises the outer object's count and leaves the inner one as it
        // was.
        owner.AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG STDMETHODCALLTYPE Release() override {
      const ULONG remaining = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
      // Destroys this Inner along with its owner, so the result must already be in a local.
      if (remaining == 0) delete &owner;
      return remaining;
    }

    FreeThreadedMarshaler& owner;
    std::atomic<ULONG> count{1};
  };

  ~FreeThreadedMarshaler() {
    count("live.FreeThreadedMarshaler", -1);
    count("live.objects", -1);
  }

  Inner inner_;
  // Not counted: the outer object owns the marshaler, and a reference back would keep both alive.
  IUnknown* const outer_;
};

}  // namespace

// Every IMarshal is a polymorphic object, so its dynamic type tells a stand-in marshaler from any other.
IUnknown* free_threaded_marshaler_outer(IMarshal* marshal) {
  const auto* made_here = dynamic_cast<const FreeThreadedMarshaler*>(marshal);
  return made_here == nullptr ? nullptr : made_here->outer();
}

bool answers_free_threaded_marshaler(IUnknown* delegate) {
  platform::com_ptr<IUnknown> identity;
  platform::com_ptr<IMarshal> marshal;
  if (FAILED(delegate->QueryInterface(IUnknown::kIid, identity.put_void()))) return false;
  if (FAILED(delegate->QueryInterface(IMarshal::kIid, marshal.put_void())) || !marshal) {
    return false;
  }
  // COM gives the same IUnknown pointer for every such query on one object, so equality means the
  // delegate aggregates this marshaler itself.
  return free_threaded_marshaler_outer(marshal.get()) == identity.get();
}

}  // namespace velmora::standin

HRESULT WINAPI CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) {
  if (marshaler == nullptr) return E_INVALIDARG;
  *marshaler = nullptr;
  if (auto fault = velmora::standin::check_call("CoCreateFreeThreadedMarshaler", std::nullopt)) return fault->apply();
  auto* made = new (std::nothrow) velmora::standin::FreeThreadedMarshaler(outer);
  if (made == nullptr) return E_OUTOFMEMORY;
  *marshaler = made->inner();
  return S_OK;
}
