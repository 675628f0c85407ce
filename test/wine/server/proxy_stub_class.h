// The proxy/stub class of the server DLL: the proxies and stubs of the delegate interfaces, which
// DllRegisterServer registers and DllGetClassObject serves. Any thread.
#pragma once

#include <objidl.h>

namespace velmora::standin {

// {6f1d2a4b-93c5-4e0a-8b7d-5c2e9a41f0d3}
constexpr CLSID kDelegateProxyStubClass = {
    0x6f1d2a4b, 0x93c5, 0x4e0a, {0x8b, 0x7d, 0x5c, 0x2e, 0x9a, 0x41, 0xf0, 0xd3}};

IPSFactoryBuffer* delegate_proxy_stub_factory();

// Calls `visit` with the interface id of every delegate interface the class has proxies for.
void for_each_marshaled_delegate(void (*visit)(const IID& iid, void* context), void* context);

}  // namespace velmora::standin
