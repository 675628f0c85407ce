// WindowsCreateString, WindowsDeleteString, WindowsGetStringRawBuffer. A string is one tracked block: its length,
// then its units and a terminating zero, as Windows keeps them. Counted in "live.strings".
#include "platform/standin/hstring.h"

#include <cstring>

#include "platform/standin/tracked_memory.h"

struct HSTRING__ {
  UINT32 length;
  // The units follow the header in the same block, so one free releases both.
  WCHAR* units() { return reinterpret_cast<WCHAR*>(this + 1); }
};

namespace {

velmora::standin::Counter& live_strings() {
  static velmora::standin::Counter& live = velmora::standin::counter("live.strings");
  return live;
}

constexpr PCWSTR kEmpty = u"";

}  // namespace

HRESULT WINAPI WindowsCreateString(PCNZWCH sourceString, UINT32 length, HSTRING* string) {
  if (string == nullptr) return E_INVALIDARG;
  *string = nullptr;
  // Tested before the source pointer, so a null source with length 0 succeeds and gives the null
  // string.
  if (length == 0) return S_OK;
  if (sourceString == nullptr) return E_POINTER;
  // With a 4-byte header and 2-byte units, length 3 takes 4 + (3 + 1) * 2 = 12 bytes. The length
  // is widened before the 1 is added, so where size_t has 64 bits the largest UINT32 does not wrap
  // to 0.
  const std::size_t bytes = sizeof(HSTRING__) + (static_cast<std::size_t>(length) + 1) * sizeof(WCHAR);
  void* memory = velmora::standin::allocate_tracked(bytes, live_strings());
  if (memory == nullptr) return E_OUTOFMEMORY;
  auto* created = static_cast<HSTRING__*>(memory);
  created->length = length;
  std::memcpy(created->units(), sourceString, length * sizeof(WCHAR));
  created->units()[length] = u'\0';
  *string = created;
  return S_OK;
}

HRESULT WINAPI WindowsDeleteString(HSTRING string) {
  if (string != nullptr) velmora::standin::free_tracked(string);
  return S_OK;
}

PCWSTR WINAPI WindowsGetStringRawBuffer(HSTRING string, UINT32* length) {
  // Both cases read as the empty text, so the header of a block reported as freed is not touched.
  if (string == nullptr || velmora::standin::used_after_free(string)) {
    if (length != nullptr) *length = 0;
    return kEmpty;
  }
  if (length != nullptr) *length = string->length;
  return string->units();
}

namespace velmora::standin {

HRESULT make_hstring(const Text& text, HSTRING* string) {
  // Only nullopt ends here; the empty text becomes null through the zero length in
  // WindowsCreateString.
  if (!text) {
    *string = nullptr;
    return S_OK;
  }
  return WindowsCreateString(text->data(), static_cast<UINT32>(text->size()), string);
}

std::u16string_view hstring_view(HSTRING string) {
  UINT32 length = 0;
  PCWSTR units = WindowsGetStringRawBuffer(string, &length);
  // Built from the stored length, so zeros inside the text are kept.
  return {units, length};
}

}  // namespace velmora::standin
