// Object<Derived, Interfaces...>: a counted object implementing COM interfaces. It answers QueryInterface for
// each listed interface, IUnknown, IInspectable (when the interfaces are Windows Runtime ones) and, unless made
// non-agile, IAgileObject; every answer adds a reference. Derived implements the interfaces' own methods.
// Any thread.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "platform/com_ptr.h"
#include "platform/standin/counted_object.h"
#include "platform/winrt.h"

namespace velmora::standin {

namespace detail {

template <class... Interfaces>
struct InterfaceList : Interfaces... {
 protected:
  ~InterfaceList() = default;
};

// IInspectable, for objects whose interfaces are Windows Runtime ones. The system never asks for these.
template <class Base, bool kInspectable>
struct InspectableMethods : Base {};

template <class Base>
struct InspectableMethods<Base, true> : Base {
  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
    if (count == nullptr || iids == nullptr) return E_POINTER;
    *count = 0;
    *iids = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* className) override {
    if (className == nullptr) return E_POINTER;
    *className = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* trustLevel) override {
    if (trustLevel == nullptr) return E_POINTER;
    *trustLevel = BaseTrust;
    return S_OK;
  }

 protected:
  ~InspectableMethods() = default;
};

template <class First, class... Rest>
using InterfacesOf = InspectableMethods<InterfaceList<First, Rest...>, std::is_base_of_v<IInspectable, First>>;

}  // namespace detail

template <class Derived, class First, class... Rest>
class Object : public detail::InterfacesOf<First, Rest...>, public CountedObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!check_alive()) return E_UNEXPECTED;
    if (std::optional<HRESULT> scripted = check_query(iid)) return *scripted;
    void* found = find_interface(iid);
    if (found == nullptr) return E_NOINTERFACE;
    add_ref();
    *object = found;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }
  ULONG STDMETHODCALLTYPE Release() override { return release(); }

 protected:
  explicit Object(const ObjectTraits& traits) : CountedObject(traits) {}

 private:
  void* find_interface(REFIID iid) {
    auto* self = static_cast<Derived*>(this);
    IUnknown* identity = static_cast<First*>(self);
    if (iid == platform::interface_id<IUnknown>()) return identity;
    if (iid == platform::interface_id<IAgileObject>()) return agile() ? identity : nullptr;
    if constexpr (std::is_base_of_v<IInspectable, First>) {
      if (iid == platform::interface_id<IInspectable>()) return static_cast<IInspectable*>(static_cast<First*>(self));
    }
    void* found = nullptr;
    const auto match = [&]<class Interface>() {
      if (found == nullptr && iid == platform::interface_id<Interface>()) found = static_cast<Interface*>(self);
    };
    match.template operator()<First>();
    (match.template operator()<Rest>(), ...);
    return found;
  }
};

// A new object with its creation reference; null when out of memory.
template <class T, class... Arguments>
platform::com_ptr<T> make_object(Arguments&&... arguments) {
  return platform::com_ptr<T>::attach(new (std::nothrow) T(std::forward<Arguments>(arguments)...));
}

// The same reference, held as one of the object's interfaces.
template <class Interface, class T>
platform::com_ptr<Interface> as_interface(platform::com_ptr<T> object) {
  return platform::com_ptr<Interface>::attach(object.detach());
}

// Hands an object's reference to an out-parameter of one of its interfaces.
template <class Interface, class T>
HRESULT give(platform::com_ptr<T> object, Interface** out) {
  if (!object) return E_OUTOFMEMORY;
  *out = object.detach();
  return S_OK;
}

}  // namespace velmora::standin
