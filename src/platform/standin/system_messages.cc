// FormatMessageW for system messages and LocalFree. The texts are the ones Windows gives (US English), each
// ending in "\r\n" as Windows gives them. HRESULTs of FACILITY_WIN32 (0x8007xxxx) give the text of their Win32
// code, as on Windows, and so do the plain Win32 codes of the table. Unknown codes give no text: 0, with
// ERROR_MR_MID_NOT_FOUND.
#include <cstring>
#include <string_view>

#include "platform/standin/counters.h"
#include "platform/standin/tracked_memory.h"
#include "platform/standin/win32_types.h"

namespace {

constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorInsufficientBuffer = 122;
constexpr DWORD kErrorMessageNotFound = 317;

// The views point at string literals, so they stay valid for the whole run. Their length leaves
// out the terminating null, which the copying functions add.
struct SystemMessage {
  DWORD code;
  std::u16string_view text;
};

// Win32 error codes, reached through their FACILITY_WIN32 HRESULTs.
constexpr SystemMessage kWin32Messages[] = {
    {0, u"The operation completed successfully.\r\n"},
    {1, u"Incorrect function.\r\n"},
    {2, u"The system cannot find the file specified.\r\n"},
    {5, u"Access is denied.\r\n"},
    {6, u"The handle is invalid.\r\n"},
    {8, u"Not enough memory resources are available to process this command.\r\n"},
    {14, u"Not enough memory resources are available to complete this operation.\r\n"},
    {87, u"The parameter is incorrect.\r\n"},
    {122, u"The data area passed to a system call is too small.\r\n"},
    {126, u"The specified module could not be found.\r\n"},
    {127, u"The specified procedure could not be found.\r\n"},
};

// HRESULTs of other facilities.
constexpr SystemMessage kHresultMessages[] = {
    {0x80004001, u"Not implemented\r\n"},
    {0x80004002, u"No such interface supported\r\n"},
    {0x80004003, u"Invalid pointer\r\n"},
    {0x80004004, u"Operation aborted\r\n"},
    {0x80004005, u"Unspecified error\r\n"},
    {0x8000FFFF, u"Catastrophic failure\r\n"},
    {0x8000000B, u"The operation attempted to access data outside the valid range\r\n"},
    {0x8000000E, u"A method was called at an unexpected time.\r\n"},
    {0x80040111, u"ClassFactory cannot supply requested class\r\n"},
    {0x80040154, u"Class not registered\r\n"},
    {0x800401F0, u"CoInitialize has not been called.\r\n"},
    {0x80010108, u"The object invoked has disconnected from its clients.\r\n"},
};

// Takes either table, whatever its length. An empty view means no match, which works because no
// entry has an empty text.
std::u16string_view find_in(const auto& table, DWORD code) {
  for (const SystemMessage& message : table) {
    if (message.code == code) return message.text;
  }
  return {};
}

// 0x80070005 has the upper half 0x8007, so its lower half, 5, is looked up and gives "Access is
// denied."; plain 5 gives the same text through the second test. 0x80004005 passes both tests and
// is sought among the HRESULTs. A 0x8007xxxx code missing from the Win32 table is not sought
// there.
std::u16string_view system_message(DWORD code) {
  if ((code & 0xFFFF0000u) == 0x80070000u) return find_in(kWin32Messages, code & 0xFFFFu);
  if (code <= 0xFFFFu) return find_in(kWin32Messages, code);
  return find_in(kHresultMessages, code);
}

// The static reference makes the lookup by name happen once, on the first call.
velmora::standin::Counter& live_local_memory() {
  static velmora::standin::Counter& live = velmora::standin::counter("live.localAllocs");
  return live;
}

// The size counts WCHARs and must leave room for the null. "Access is denied." with its line end
// has 19 units, so a size of 19 fails, leaving the buffer untouched, and 20 succeeds and returns
// 19.
DWORD copy_into(WCHAR* buffer, DWORD size, std::u16string_view text) {
  if (buffer == nullptr || size <= text.size()) {
    SetLastError(kErrorInsufficientBuffer);
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}

// The caller owns the block and gives it back with LocalFree. The out-pointer is nulled before the
// allocation, so it is null when memory runs out.
DWORD allocate_copy(WCHAR** out, std::u16string_view text) {
  if (out == nullptr) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  *out = nullptr;
  // One unit more than the text, for the null: 19 units of text take 20 units, 40 bytes.
  void* memory = velmora::standin::allocate_tracked((text.size() + 1) * sizeof(WCHAR), live_local_memory());
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto* units = static_cast<WCHAR*>(memory);
  std::memcpy(units, text.data(), text.size() * sizeof(WCHAR));
  units[text.size()] = u'\0';
  *out = units;
  return static_cast<DWORD>(text.size());
}

}  // namespace

// The text is looked up before the buffer is checked, so an unknown code reports a missing message
// even when the buffer is null or too small.
DWORD WINAPI FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, WCHAR* buffer,
                            DWORD size, va_list* arguments) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  const std::u16string_view text = system_message(messageId);
  if (text.empty()) {
    SetLastError(kErrorMessageNotFound);
    return 0;
  }
  // With this flag the buffer argument is really the address of a pointer that receives the new
  // block, hence the cast.
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) return allocate_copy(reinterpret_cast<WCHAR**>(buffer), text);
  return copy_into(buffer, size, text);
}

// Null on success, the memory itself on failure, as on Windows.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
  if (memory == nullptr) return nullptr;
  return velmora::standin::free_tracked(memory) ? nullptr : memory;
}
