// UTF-8 (as D-Bus carries every string, validated by the bus) to the UTF-16 units Windows Runtime strings hold.
// Any thread.
#pragma once

#include <string>
#include <string_view>

namespace velmora::mpris {

// A malformed sequence, which the bus never delivers, gives U+FFFD.
std::u16string utf16_units(std::string_view utf8);

}  // namespace velmora::mpris
