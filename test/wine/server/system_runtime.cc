// What the stand-in emulates on Linux and the server takes from the system here: Windows Runtime strings,
// BSTRs, free-threaded marshalers and the apartments of threads are the system's own; events, libraries and the clock
// are the ones the addon itself reaches, so the scripts that replace them on Linux (closed events, unavailable
// libraries, a scripted clock) have nothing to act on in this build, and the tests that use them are not run under
// Wine.
#include <optional>
#include <string>
#include <string_view>

#include "platform/com_ptr.h"
#include "platform/standin/apartment.h"
#include "platform/standin/bstr.h"
#include "platform/standin/delegate_reference.h"
#include "platform/standin/dynamic_libraries.h"
#include "platform/standin/free_threaded_marshaler.h"
#include "platform/standin/hstring.h"
#include "platform/standin/system_clock.h"
#include "platform/standin/win32_events.h"

namespace velmora::standin {
namespace {

// WCHAR is wchar_t on Windows, 16 bits wide like char16_t: the stand-in's texts are the same units.
static_assert(sizeof(WCHAR) == sizeof(char16_t));
const WCHAR* wide(const char16_t* units) { return reinterpret_cast<const WCHAR*>(units); }

}  // namespace

HRESULT make_hstring(const Text& text, HSTRING* string) {
  *string = nullptr;
  if (!text) return S_OK;
  return WindowsCreateString(wide(text->data()), static_cast<UINT32>(text->size()), string);
}

std::u16string_view hstring_view(HSTRING string) {
  UINT32 length = 0;
  PCWSTR units = WindowsGetStringRawBuffer(string, &length);
  return {reinterpret_cast<const char16_t*>(units), length};
}

BSTR make_bstr(std::u16string_view text) {
  if (text.empty()) return nullptr;
  return SysAllocStringLen(wide(text.data()), static_cast<UINT>(text.size()));
}

// The system's free-threaded marshaler unmarshals in-process with this class.
constexpr CLSID kFreeThreadedMarshalerClass = {
    0x0000033a, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool answers_free_threaded_marshaler(IUnknown* delegate) {
  platform::com_ptr<IMarshal> marshal;
  if (FAILED(delegate->QueryInterface(platform::interface_id<IMarshal>(), marshal.put_void()))) return false;
  CLSID unmarshal_class{};
  const HRESULT hr = marshal->GetUnmarshalClass(platform::interface_id<IUnknown>(), delegate, MSHCTX_INPROC, nullptr,
                                                MSHLFLAGS_NORMAL, &unmarshal_class);
  return SUCCEEDED(hr) && unmarshal_class == kFreeThreadedMarshalerClass;
}

void set_thread_apartment(std::optional<ApartmentAnswer>) {}
void forget_closed_events() {}
void set_library_available(std::string_view, bool) {}
void make_all_libraries_available() {}
void set_scripted_clock(std::optional<INT64>) {}

}  // namespace velmora::standin
