// Thread error information of the stand-in: what a failing Windows Runtime call leaves on its thread for
// GetErrorInfo, as one object answering IErrorInfo and IRestrictedErrorInfo. Any thread; each thread has its
// own slot.
#pragma once

#include <string>

#include "platform/standin/win32_types.h"

namespace velmora::standin {

struct ErrorDetails {
  std::u16string description;             // GetErrorDetails' description and IErrorInfo::GetDescription
  std::u16string restricted_description;  // GetErrorDetails' restricted description
  HRESULT code = E_FAIL;                  // the code GetErrorDetails reports
  bool details_fail = false;              // GetErrorDetails itself fails (E_FAIL, nothing handed out)
};

// Leaves new error information on the calling thread, replacing (and releasing) what it had.
void leave_error_info(const ErrorDetails& details);

// Releases the calling thread's error information, if any.
void clear_thread_error_info();

}  // namespace velmora::standin
