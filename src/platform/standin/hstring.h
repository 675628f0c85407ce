// Windows Runtime strings inside the stand-in: making them from the texts providers hold. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/win32_types.h"

namespace velmora::standin {

// A text as a provider holds it: UTF-16 code units, unpaired surrogates allowed; nullopt is a null HSTRING.
using Text = std::optional<std::u16string>;

// A new string the caller deletes. Null text and the empty text both give a null HSTRING, as on Windows.
HRESULT make_hstring(const Text& text, HSTRING* string);

// The units of a string (empty for null). Valid while the string lives.
std::u16string_view hstring_view(HSTRING string);

}  // namespace velmora::standin
