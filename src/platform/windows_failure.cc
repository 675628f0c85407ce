/*
 * Pairs a failed HRESULT with the error object that GetErrorInfo takes off the thread.
 */
#include "platform/windows_failure.h"

namespace velmora::platform {

WindowsFailure capture_failure(HRESULT code) {
  com_ptr<IErrorInfo> error_info;
  // With no error object the call gives S_FALSE, which FAILED would not catch.
  if (GetErrorInfo(0, error_info.put()) != S_OK) error_info.reset();
  return WindowsFailure{code, error_info.try_query<IRestrictedErrorInfo>()};
}

}  // namespace velmora::platform
