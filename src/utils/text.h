// UTF-16 to UTF-8. Every text inside the system is UTF-8; Windows strings are converted once, on arrival.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/winrt.h"

namespace velmora {

// A high surrogate followed by a low one gives one supplementary character; every other surrogate gives
// U+FFFD (a high surrogate not followed by a low one does not swallow the unit after it).
std::string utf16_to_utf8(const WCHAR* units, std::size_t count);

// A null string gives the empty text.
std::string hstring_to_utf8(HSTRING string);

}  // namespace velmora
