// ValueReference<T>: an IReference<T> boxing one value. Operation name "<kind>.get_Value". Any thread.
#pragma once

#include "platform/standin/object.h"

namespace velmora::standin {

template <class T>
class ValueReference final : public Object<ValueReference<T>, ABI::Windows::Foundation::IReference<T>> {
 public:
  ValueReference(const ObjectTraits& traits, T value)
      : Object<ValueReference<T>, ABI::Windows::Foundation::IReference<T>>(traits), value_(value) {}

  // The result is reset to T{} before check_call, so a call that ends in a fault leaves a default
  // value there, not the boxed one.
  HRESULT STDMETHODCALLTYPE get_Value(T* value) override {
    if (value == nullptr) return E_POINTER;
    *value = T{};
    if (auto fault = check_call(this->operation("get_Value"), this->scope())) return fault->apply();
    *value = value_;
    return S_OK;
  }

 private:
  const T value_;
};

}  // namespace velmora::standin
