// velmora_wine_helper.node: what the Windows-only tests need a native module for. Main thread only.
//   systemMessage(code)        the system's FormatMessageW text of an HRESULT, trailing space trimmed ('' if none)
//   enterSingleThreadedApartment()  CoInitializeEx(COINIT_APARTMENTTHREADED) on the calling thread; its HRESULT
//   apartmentType()            CoGetApartmentType of the calling thread: -1 when it is in no apartment
#include <node_api.h>
#include <objbase.h>
#include <windows.h>

#include <cstdint>
#include <string>

namespace {

napi_value int32_value(napi_env env, std::int32_t value) {
  napi_value result = nullptr;
  napi_create_int32(env, value, &result);
  return result;
}

// UTF-16 to UTF-8 through the system, which is what the addon's own conversion must agree with here.
std::string utf8_of(const wchar_t* text, int length) {
  if (length == 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
  return result;
}

napi_value system_message(napi_env env, napi_callback_info info) {
  std::size_t argc = 1;
  napi_value argument = nullptr;
  napi_get_cb_info(env, info, &argc, &argument, nullptr, nullptr);
  std::uint32_t code = 0;
  if (argc < 1 || napi_get_value_uint32(env, argument, &code) != napi_ok) {
    napi_throw_type_error(env, nullptr, "systemMessage(code) takes a number");
    return nullptr;
  }
  wchar_t* buffer = nullptr;
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ')) {
    --length;
  }
  const std::string text = buffer == nullptr ? std::string() : utf8_of(buffer, static_cast<int>(length));
  if (buffer != nullptr) LocalFree(buffer);
  napi_value result = nullptr;
  napi_create_string_utf8(env, text.data(), text.size(), &result);
  return result;
}

napi_value enter_single_threaded_apartment(napi_env env, napi_callback_info) {
  return int32_value(env, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

napi_value apartment_type(napi_env env, napi_callback_info) {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return int32_value(env, -1);
  return int32_value(env, static_cast<std::int32_t>(type));
}

struct Function {
  const char* name;
  napi_callback callback;
};

constexpr Function kFunctions[] = {
    {"systemMessage", system_message},
    {"enterSingleThreadedApartment", enter_single_threaded_apartment},
    {"apartmentType", apartment_type},
};

}  // namespace

NAPI_MODULE_INIT() {
  for (const Function& entry : kFunctions) {
    napi_value function = nullptr;
    if (napi_create_function(env, entry.name, NAPI_AUTO_LENGTH, entry.callback, nullptr, &function) != napi_ok ||
        napi_set_named_property(env, exports, entry.name, function) != napi_ok) {
      return nullptr;
    }
  }
  return exports;
}
