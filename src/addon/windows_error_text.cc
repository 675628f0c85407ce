#include "addon/windows_error_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "addon/error_record.h"
#include "platform/unique_handle.h"
#include "utils/text.h"

namespace velmora {
namespace {

using WideView = std::basic_string_view<WCHAR>;

bool is_trailing_space(WCHAR unit) { return (unit >= 9 && unit <= 13) || unit == 32; }

// System texts end in "\r\n" and descriptions often do too; only the end is trimmed.
WideView strip_trailing_space(WideView text) {
  while (!text.empty() && is_trailing_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string message_from(WideView text) {
  const WideView stripped = strip_trailing_space(text);
  return utf16_to_utf8(stripped.data(), stripped.size());
}

WideView bstr_view(BSTR text) { return text == nullptr ? WideView{} : WideView{text, SysStringLen(text)}; }

// The message Windows recorded for this very failure: the restricted description, which is the one meant for
// the caller, else the plain description. Nothing when the details are missing or belong to another failure.
std::optional<std::string> recorded_message(HRESULT code, IRestrictedErrorInfo* error_information) {
  if (error_information == nullptr) return std::nullopt;
  platform::unique_bstr description;
  platform::unique_bstr restricted_description;
  platform::unique_bstr capability_sid;
  HRESULT recorded_code = S_OK;
  const HRESULT details = error_information->GetErrorDetails(description.put(), &recorded_code,
                                                             restricted_description.put(), capability_sid.put());
  if (FAILED(details) || recorded_code != code) return std::nullopt;
  const WideView restricted = bstr_view(restricted_description.get());
  return message_from(restricted.empty() ? bstr_view(description.get()) : restricted);
}

std::string system_message(HRESULT code) {
  platform::unique_local_text buffer;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument receives the address of the allocated text.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<WCHAR*>(buffer.put()), 0, nullptr);
  if (length == 0 || !buffer) return {};
  return message_from(WideView{buffer.get(), length});
}

std::string code_text(HRESULT code) {
  char text[sizeof "0x00000000"];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
  return text;
}

}  // namespace

std::string windows_error_text(HRESULT code, IRestrictedErrorInfo* error_information) {
  std::optional<std::string> message = recorded_message(code, error_information);
  if (!message) message = system_message(code);
  std::string code_in_hex = code_text(code);
  if (message->empty()) return code_in_hex;
  return *message + " (" + code_in_hex + ")";
}

ErrorRecord windows_error_record(const platform::WindowsFailure& failure) {
  return generic_failure(windows_error_text(failure.code, failure.info.get()));
}

}  // namespace velmora
