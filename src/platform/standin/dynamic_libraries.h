// The dynamic libraries of the stand-in: "combase.dll" exports RoGetActivationFactory and "ole32.dll"
// CoIncrementMTAUsage. A test can make either unavailable. Any thread.
#pragma once

#include <string_view>

namespace velmora::standin {

// Unknown names are ignored. An unavailable library fails LoadLibraryA and, for a handle obtained before,
// GetProcAddress, as if it could not be found.
void set_library_available(std::string_view file_name, bool available);
void make_all_libraries_available();

}  // namespace velmora::standin
