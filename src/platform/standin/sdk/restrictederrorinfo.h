// The MinGW cross build's restrictederrorinfo.h, which MinGW lacks: IRestrictedErrorInfo, the error information
// a failing Windows Runtime call leaves on its thread, answered by the object GetErrorInfo gives.
#pragma once

#include <objbase.h>
#include <oleauto.h>

struct IRestrictedErrorInfo : public IUnknown {
  static constexpr IID kIid = {0x82ba7092, 0x4c88, 0x427d, {0xa7, 0xbc, 0x16, 0xdd, 0x93, 0xfe, 0xb6, 0x7e}};
  virtual HRESULT STDMETHODCALLTYPE GetErrorDetails(BSTR* description, HRESULT* error, BSTR* restrictedDescription,
                                                    BSTR* capabilitySid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetReference(BSTR* reference) = 0;
};

template <>
constexpr const GUID& __mingw_uuidof<IRestrictedErrorInfo>() {
  return IRestrictedErrorInfo::kIid;
}

// Leaves error information for `error` on the calling thread, with `message` as its restricted description.
extern "C" BOOL WINAPI RoOriginateError(HRESULT error, HSTRING message);
