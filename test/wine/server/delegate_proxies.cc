// Proxies and stubs for the delegate interfaces, registered for each of them under HKCR\Interface by
// DllRegisterServer: with them COM marshals a delegate that does not marshal itself as Windows marshals its own
// delegate interfaces, so a call made on another apartment's thread is sent to the apartment the delegate came
// from and waits there until that apartment dispatches it. (Without them Wine cannot marshal such a delegate at
// all.) The arguments are the server's own agile objects and plain values, so they cross as they are; the call
// is synchronous, so the caller's references cover them. Any thread.
#include <objidl.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "counted_com_object.h"
#include "platform/async_operation_traits.h"
#include "platform/com_ptr.h"
#include "proxy_stub_class.h"

namespace velmora::standin {
namespace {

namespace platform = ::velmora::platform;

// Invoke(first, second) of every delegate: its argument types, read off the method.
template <class First, class Second>
struct InvokeArguments {
  using first = First;
  using second = Second;
};
template <class D, class First, class Second>
InvokeArguments<First, Second> invoke_arguments(HRESULT (STDMETHODCALLTYPE D::*)(First, Second));
template <class Delegate>
using ArgumentsOf = decltype(invoke_arguments(&Delegate::Invoke));

// What crosses: the two arguments, each widened to 64 bits.
struct Request {
  std::uint64_t first;
  std::uint64_t second;
};

template <class T>
std::uint64_t widen(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  }
}
template <class T>
T narrow(std::uint64_t value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<std::uintptr_t>(value));
  } else {
    return static_cast<T>(static_cast<std::int64_t>(value));
  }
}

constexpr ULONG kInvokeMethod = 3;  // IUnknown's three methods come first

// The proxy: aggregated by COM's proxy manager (the outer object), it answers the delegate interface and sends
// Invoke through the channel.
template <class Delegate>
class DelegateProxy final : public CountedComObject<DelegateProxy<Delegate>, IRpcProxyBuffer> {
  using Arguments = ArgumentsOf<Delegate>;

 public:
  explicit DelegateProxy(IUnknown* outer) : interface_(this), outer_(outer) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == platform::interface_id<IUnknown>() || iid == platform::interface_id<IRpcProxyBuffer>()) {
      *object = static_cast<IRpcProxyBuffer*>(this);
    } else if (iid == platform::interface_id<Delegate>()) {
      *object = &interface_;
    } else {
      return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Connect(IRpcChannelBuffer* channel) override {
    channel_ = platform::com_ptr<IRpcChannelBuffer>::add_ref(channel);
    return S_OK;
  }
  void STDMETHODCALLTYPE Disconnect() override { channel_.reset(); }

  // The delegate interface as the proxy manager hands it out: its identity is the outer object's.
  Delegate* delegate() { return &interface_; }

 private:
  struct Interface final : Delegate {
    explicit Interface(DelegateProxy* owner) : owner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return owner->outer_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return owner->outer_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner->outer_->Release(); }
    HRESULT STDMETHODCALLTYPE Invoke(typename Arguments::first first, typename Arguments::second second) override {
      return owner->send(Request{widen(first), widen(second)});
    }
    DelegateProxy* const owner;
  };

  HRESULT send(const Request& request) {
    if (!channel_) return RPC_E_DISCONNECTED;
    RPCOLEMESSAGE message{};
    message.cbBuffer = sizeof request;
    message.iMethod = kInvokeMethod;
    HRESULT hr = channel_->GetBuffer(&message, platform::interface_id<Delegate>());
    if (FAILED(hr)) return hr;
    std::memcpy(message.Buffer, &request, sizeof request);
    ULONG status = 0;
    hr = channel_->SendReceive(&message, &status);
    if (FAILED(hr)) return hr;
    HRESULT answer = E_UNEXPECTED;
    if (message.cbBuffer >= sizeof answer) std::memcpy(&answer, message.Buffer, sizeof answer);
    channel_->FreeBuffer(&message);
    return answer;
  }

  Interface interface_;
  IUnknown* const outer_;  // not counted: it owns this proxy
  platform::com_ptr<IRpcChannelBuffer> channel_;
};

// The stub: in the delegate's own apartment, it calls the delegate with what the proxy sent.
template <class Delegate>
class DelegateStub final : public CountedComObject<DelegateStub<Delegate>, IRpcStubBuffer> {
  using Arguments = ArgumentsOf<Delegate>;

 public:
  HRESULT STDMETHODCALLTYPE Connect(IUnknown* server) override {
    return server->QueryInterface(platform::interface_id<Delegate>(), server_.put_void());
  }
  void STDMETHODCALLTYPE Disconnect() override { server_.reset(); }
  HRESULT STDMETHODCALLTYPE Invoke(RPCOLEMESSAGE* message, IRpcChannelBuffer* channel) override {
    if (!server_ || message->iMethod != kInvokeMethod || message->cbBuffer < sizeof(Request)) return E_UNEXPECTED;
    Request request{};
    std::memcpy(&request, message->Buffer, sizeof request);
    const HRESULT answer = server_->Invoke(narrow<typename Arguments::first>(request.first),
                                           narrow<typename Arguments::second>(request.second));
    message->cbBuffer = sizeof answer;
    const HRESULT hr = channel->GetBuffer(message, platform::interface_id<Delegate>());
    if (FAILED(hr)) return hr;
    std::memcpy(message->Buffer, &answer, sizeof answer);
    return S_OK;
  }
  IRpcStubBuffer* STDMETHODCALLTYPE IsIIDSupported(REFIID iid) override {
    if (iid != platform::interface_id<Delegate>()) return nullptr;
    this->AddRef();
    return this;
  }
  ULONG STDMETHODCALLTYPE CountRefs() override { return server_ ? 1 : 0; }
  HRESULT STDMETHODCALLTYPE DebugServerQueryInterface(void** object) override {
    *object = nullptr;
    return E_NOTIMPL;
  }
  void STDMETHODCALLTYPE DebugServerRelease(void*) override {}

 private:
  platform::com_ptr<Delegate> server_;
};

template <class... Delegates>
struct DelegateList {};

using MarshaledDelegates = DelegateList<platform::SessionsChangedDelegate, platform::CurrentSessionChangedDelegate,
                                        platform::MediaPropertiesChangedDelegate, platform::PlaybackInfoChangedDelegate,
                                        platform::TimelinePropertiesChangedDelegate,
                                        platform::AsyncOperationTraits<platform::ManagerOperation>::Delegate,
                                        platform::AsyncOperationTraits<platform::MediaPropertiesOperation>::Delegate,
                                        platform::AsyncOperationTraits<platform::OpenStreamOperation>::Delegate,
                                        platform::AsyncOperationTraits<platform::ReadOperation>::Delegate>;

template <class... Delegates>
HRESULT create_proxy(DelegateList<Delegates...>, IUnknown* outer, REFIID iid, IRpcProxyBuffer** proxy, void** object) {
  HRESULT hr = E_NOINTERFACE;
  const auto try_one = [&]<class Delegate>() {
    if (hr != E_NOINTERFACE || iid != platform::interface_id<Delegate>()) return;
    auto* made = new (std::nothrow) DelegateProxy<Delegate>(outer);
    if (made == nullptr) {
      hr = E_OUTOFMEMORY;
      return;
    }
    *proxy = made;
    *object = made->delegate();
    outer->AddRef();
    hr = S_OK;
  };
  (try_one.template operator()<Delegates>(), ...);
  return hr;
}

template <class... Delegates>
HRESULT create_stub(DelegateList<Delegates...>, REFIID iid, IUnknown* server, IRpcStubBuffer** stub) {
  HRESULT hr = E_NOINTERFACE;
  const auto try_one = [&]<class Delegate>() {
    if (hr != E_NOINTERFACE || iid != platform::interface_id<Delegate>()) return;
    auto* made = new (std::nothrow) DelegateStub<Delegate>();
    if (made == nullptr) {
      hr = E_OUTOFMEMORY;
      return;
    }
    hr = server == nullptr ? S_OK : made->Connect(server);
    if (FAILED(hr)) {
      made->Release();
      return;
    }
    *stub = made;
  };
  (try_one.template operator()<Delegates>(), ...);
  return hr;
}

template <class... Delegates>
void for_each_iid(DelegateList<Delegates...>, void (*visit)(const IID&, void*), void* context) {
  (visit(platform::interface_id<Delegates>(), context), ...);
}

// One factory for the process; COM's references to it change nothing.
class ProxyStubFactory final : public IPSFactoryBuffer {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != platform::interface_id<IUnknown>() && iid != platform::interface_id<IPSFactoryBuffer>()) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IPSFactoryBuffer*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateProxy(IUnknown* outer, REFIID iid, IRpcProxyBuffer** proxy, void** object) override {
    if (outer == nullptr || proxy == nullptr || object == nullptr) return E_POINTER;
    *proxy = nullptr;
    *object = nullptr;
    return create_proxy(MarshaledDelegates{}, outer, iid, proxy, object);
  }
  HRESULT STDMETHODCALLTYPE CreateStub(REFIID iid, IUnknown* server, IRpcStubBuffer** stub) override {
    if (stub == nullptr) return E_POINTER;
    *stub = nullptr;
    return create_stub(MarshaledDelegates{}, iid, server, stub);
  }
};

}  // namespace

IPSFactoryBuffer* delegate_proxy_stub_factory() {
  static ProxyStubFactory factory;
  return &factory;
}

void for_each_marshaled_delegate(void (*visit)(const IID& iid, void* context), void* context) {
  for_each_iid(MarshaledDelegates{}, visit, context);
}

}  // namespace velmora::standin
