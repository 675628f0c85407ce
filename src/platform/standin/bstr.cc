// SysFreeString and SysStringLen. A BSTR points just after its 32-bit byte length and is zero-terminated, as
// Windows lays it out; the block around it is tracked.
#include "platform/standin/bstr.h"

#include <cstring>

#include "platform/standin/tracked_memory.h"

namespace {

velmora::standin::Counter& live_bstrs() {
  static velmora::standin::Counter& live = velmora::standin::counter("live.bstrs");
  return live;
}

UINT32* length_prefix(BSTR string) { return reinterpret_cast<UINT32*>(string) - 1; }

}  // namespace

void WINAPI SysFreeString(BSTR string) {
  if (string != nullptr) velmora::standin::free_tracked(length_prefix(string));
}

UINT WINAPI SysStringLen(BSTR string) {
  if (string == nullptr || velmora::standin::used_after_free(length_prefix(string))) return 0;
  return *length_prefix(string) / sizeof(WCHAR);
}

namespace velmora::standin {

BSTR make_bstr(std::u16string_view text) {
  if (text.empty()) return nullptr;
  const std::size_t bytes = sizeof(UINT32) + (text.size() + 1) * sizeof(WCHAR);
  void* memory = allocate_tracked(bytes, live_bstrs());
  if (memory == nullptr) return nullptr;
  auto* prefix = static_cast<UINT32*>(memory);
  *prefix = static_cast<UINT32>(text.size() * sizeof(WCHAR));
  auto* units = reinterpret_cast<WCHAR*>(prefix + 1);
  std::memcpy(units, text.data(), text.size() * sizeof(WCHAR));
  units[text.size()] = u'\0';
  return units;
}

}  // namespace velmora::standin
