// WindowsFailure: a failed Windows call, its HRESULT together with the error information that Windows left on
// the failing thread. Captured on that thread right after the call, before any other Windows call. Any thread.
#pragma once

#include "platform/com_ptr.h"
#include "platform/winrt.h"
#include "utils/outcome.h"

namespace velmora::platform {

struct WindowsFailure {
  HRESULT code = S_OK;
  com_ptr<IRestrictedErrorInfo> info;  // null when the thread had none, or none that is restricted
};

// Takes the thread's error information for a call that has just failed with `code`.
WindowsFailure capture_failure(HRESULT code);

// A failure that carries no error information, such as a null result or a Win32 error.
inline WindowsFailure failure_without_info(HRESULT code) { return WindowsFailure{code, nullptr}; }

// A failure the caller drops on the spot: the thread's error information is taken and released with it, so
// it cannot be mistaken for that of a later failure.
inline void drop_failure(HRESULT code) {
  if (FAILED(code)) (void)capture_failure(code);
}

template <class T>
using WinOutcome = Outcome<T, WindowsFailure>;

}  // namespace velmora::platform

// Evaluates a Windows call once; on failure captures it and returns it from the enclosing function.
#define VELMORA_RETURN_IF_FAILED(call)                                                 \
  do {                                                                                 \
    const HRESULT velmora_hr_ = (call);                                                \
    if (FAILED(velmora_hr_)) return ::velmora::platform::capture_failure(velmora_hr_); \
  } while (false)
