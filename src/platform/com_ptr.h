// com_ptr<T>: the one owner of a counted COM reference. Move-only; Release is called exactly once for every
// reference it holds. Any thread (a COM reference may be released wherever its object allows; every object
// the system holds is agile).
#pragma once

#include <cstddef>
#include <utility>

#include "platform/winrt.h"

namespace velmora::platform {

template <class T>
class com_ptr {
 public:
  com_ptr() = default;
  com_ptr(std::nullptr_t) {}
  com_ptr(const com_ptr&) = delete;
  com_ptr& operator=(const com_ptr&) = delete;
  com_ptr(com_ptr&& other) noexcept : pointer_(other.detach()) {}
  com_ptr& operator=(com_ptr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = other.detach();
    }
    return *this;
  }
  ~com_ptr() { reset(); }

  // Takes over a reference the caller already owns.
  static com_ptr attach(T* pointer) {
    com_ptr result;
    result.pointer_ = pointer;
    return result;
  }
  // Takes a new reference of its own.
  static com_ptr add_ref(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return attach(pointer);
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // Releases what it holds and hands out the empty slot for an out-parameter.
  T** put() {
    reset();
    return &pointer_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }

  // Gives up ownership without releasing.
  T* detach() { return std::exchange(pointer_, nullptr); }

  void reset() {
    if (T* pointer = std::exchange(pointer_, nullptr)) pointer->Release();
  }

  com_ptr clone() const { return add_ref(pointer_); }

  // QueryInterface into an out-parameter; returns its HRESULT.
  template <class U>
  HRESULT query_to(U** out) const {
    *out = nullptr;
    if (pointer_ == nullptr) return E_POINTER;
    return pointer_->QueryInterface(interface_id<U>(), reinterpret_cast<void**>(out));
  }

  // QueryInterface, null on any failure.
  template <class U>
  com_ptr<U> try_query() const {
    com_ptr<U> result;
    if (FAILED(query_to(result.put()))) result.reset();
    return result;
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace velmora::platform
