// DllGetClassObject and DllRegisterServer for the proxy/stub class (regsvr32 calls DllRegisterServer): each
// delegate interface names the class under HKCR\Interface\{iid}\ProxyStubClsid32, and the class names this
// DLL as its in-process server, usable from any apartment.
#include <windows.h>

#include <string>

#include "proxy_stub_class.h"

namespace {

std::wstring text_of(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

bool set_value(const std::wstring& key_path, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const bool written =
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

std::wstring this_module_path() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&this_module_path), &module);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

struct Registration {
  std::wstring class_text;
  bool ok = true;
};

void register_interface(const IID& iid, void* context) {
  auto* registration = static_cast<Registration*>(context);
  const std::wstring key = L"Interface\\" + text_of(iid);
  registration->ok = set_value(key, nullptr, L"velmora test delegate") && registration->ok;
  registration->ok = set_value(key + L"\\ProxyStubClsid32", nullptr, registration->class_text) && registration->ok;
}

}  // namespace

// The linker's export of every symbol leaves the Dll* entry points out, so they are exported by name; MinGW's
// headers declare them without the attribute.
#pragma clang diagnostic ignored "-Wdll-attribute-on-redeclaration"

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != velmora::standin::kDelegateProxyStubClass) return CLASS_E_CLASSNOTAVAILABLE;
  return velmora::standin::delegate_proxy_stub_factory()->QueryInterface(iid, object);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  Registration registration{text_of(velmora::standin::kDelegateProxyStubClass)};
  const std::wstring class_key = L"CLSID\\" + registration.class_text;
  registration.ok = set_value(class_key, nullptr, L"velmora test delegate proxies") && registration.ok;
  registration.ok = set_value(class_key + L"\\InprocServer32", nullptr, this_module_path()) && registration.ok;
  registration.ok = set_value(class_key + L"\\InprocServer32", L"ThreadingModel", L"Both") && registration.ok;
  velmora::standin::for_each_marshaled_delegate(register_interface, &registration);
  return registration.ok ? S_OK : E_ACCESSDENIED;  // the keys could not be written
}
