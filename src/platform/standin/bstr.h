// BSTRs inside the stand-in: the texts IRestrictedErrorInfo::GetErrorDetails hands out, which the caller frees
// with SysFreeString. Counted in "live.bstrs". Any thread.
#pragma once

#include <string_view>

#include "platform/standin/win32_types.h"

namespace velmora::standin {

// A new BSTR holding the text; the empty text gives null, a valid empty BSTR. Null also when out of memory.
BSTR make_bstr(std::u16string_view text);

}  // namespace velmora::standin
