// unique_handle<T, Close>: the one owner of a plain platform handle (string, event, BSTR, local memory).
// Move-only; Close runs exactly once for a non-null handle. Any thread.
#pragma once

#include <utility>

#include "platform/winrt.h"

namespace velmora::platform {

// T{} stands for "no handle" and is never passed to Close. Close is a template argument, so the
// object stores just the handle.
template <class T, auto Close>
class unique_handle {
 public:
  unique_handle() = default;
  explicit unique_handle(T handle) : handle_(handle) {}
  unique_handle(const unique_handle&) = delete;
  unique_handle& operator=(const unique_handle&) = delete;
  unique_handle(unique_handle&& other) noexcept : handle_(other.release()) {}
  unique_handle& operator=(unique_handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~unique_handle() { reset(); }

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != T{}; }
  // For calls that return a handle through an out parameter. The held handle is closed first,
  // since the callee's write would otherwise overwrite and leak it.
  T* put() {
    reset();
    return &handle_;
  }
  // Gives up ownership without closing: the caller must now close the handle.
  T release() { return std::exchange(handle_, T{}); }
  // Stores the new handle before closing the old one: holding A, reset(B) keeps B, then closes A.
  // Do not pass the handle already held, which would be closed yet kept.
  void reset(T handle = T{}) {
    if (T old = std::exchange(handle_, handle); old != T{}) Close(old);
  }

 private:
  T handle_{};
};

namespace detail {
inline void delete_hstring(HSTRING string) { WindowsDeleteString(string); }
inline void close_event(HANDLE event) { CloseHandle(event); }
inline void free_bstr(BSTR string) { SysFreeString(string); }
inline void free_local(WCHAR* memory) { LocalFree(memory); }
}  // namespace detail

using unique_hstring = unique_handle<HSTRING, detail::delete_hstring>;
using unique_event = unique_handle<HANDLE, detail::close_event>;
using unique_bstr = unique_handle<BSTR, detail::free_bstr>;
using unique_local_text = unique_handle<WCHAR*, detail::free_local>;

}  // namespace velmora::platform
