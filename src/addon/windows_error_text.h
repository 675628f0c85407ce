// The message of a failed Windows call: "<message> (0x%08X)", or the code alone when there is no message.
// Any thread; the error information must have been captured on the failing thread.
#pragma once

#include <string>

#include "platform/winrt.h"

namespace velmora {

std::string windows_error_text(HRESULT code, IRestrictedErrorInfo* error_information);

}  // namespace velmora
