// COM and Windows Runtime base interfaces for builds without the Windows SDK: IUnknown, IInspectable,
// IAgileObject and the thread error information. Any thread.
#pragma once

#include "platform/standin/win32_types.h"

#ifdef _WIN32
// The MinGW cross build: the base interfaces are the system's, IRestrictedErrorInfo is declared by the
// restrictederrorinfo.h of src/platform/standin/sdk.
#include <inspectable.h>
#include <objidl.h>
#include <restrictederrorinfo.h>
#else

enum TrustLevel { BaseTrust = 0, PartialTrust = 1, FullTrust = 2 };

struct IUnknown {
  static constexpr IID kIid = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IInspectable : IUnknown {
  static constexpr IID kIid = {0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
  virtual HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* className) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* trustLevel) = 0;

 protected:
  ~IInspectable() = default;
};

// A marker interface: an object that answers it may be called from any apartment without marshalling.
struct IAgileObject : IUnknown {
  static constexpr IID kIid = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

 protected:
  ~IAgileObject() = default;
};

struct IErrorInfo : IUnknown {
  static constexpr IID kIid = {0x1cf2b120, 0x547d, 0x101b, {0x8e, 0x65, 0x08, 0x00, 0x2b, 0x2b, 0xd1, 0x19}};
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct IRestrictedErrorInfo : IUnknown {
  static constexpr IID kIid = {0x82ba7092, 0x4c88, 0x427d, {0xa7, 0xbc, 0x16, 0xdd, 0x93, 0xfe, 0xb6, 0x7e}};
  virtual HRESULT STDMETHODCALLTYPE GetErrorDetails(BSTR* description, HRESULT* error, BSTR* restrictedDescription,
                                                    BSTR* capabilitySid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetReference(BSTR* reference) = 0;

 protected:
  ~IRestrictedErrorInfo() = default;
};

// Takes the calling thread's error information: the caller owns what it gets, and the thread has none
// afterwards. S_FALSE and a null object when there is none.
HRESULT WINAPI GetErrorInfo(ULONG reserved, IErrorInfo** info);

// Custom marshaling. The stand-in has one apartment kind of its own making and never marshals, so its
// free-threaded marshaler is never asked to: the interface carries no methods here. The system only answers it
// (through the marshaler it aggregates) so that Windows hands its delegates across apartments unmarshalled.
struct IMarshal : IUnknown {
  static constexpr IID kIid = {0x00000003, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

 protected:
  ~IMarshal() = default;
};

// Makes a free-threaded marshaler aggregated by `outer` (or standing alone when it is null): `marshaler`
// receives its non-delegating IUnknown, which the outer object owns and asks for IMarshal.
HRESULT WINAPI CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

// Apartments. A test says per thread what CoGetApartmentType answers (see standin/apartment.h).
enum APTTYPE { APTTYPE_CURRENT = -1, APTTYPE_STA = 0, APTTYPE_MTA = 1, APTTYPE_NA = 2, APTTYPE_MAINSTA = 3 };
enum APTTYPEQUALIFIER {
  APTTYPEQUALIFIER_NONE = 0,
  APTTYPEQUALIFIER_IMPLICIT_MTA = 1,
  APTTYPEQUALIFIER_NA_ON_MTA = 2,
  APTTYPEQUALIFIER_NA_ON_STA = 3,
  APTTYPEQUALIFIER_NA_ON_IMPLICIT_MTA = 4,
  APTTYPEQUALIFIER_NA_ON_MAINSTA = 5,
  APTTYPEQUALIFIER_APPLICATION_STA = 6,
  APTTYPEQUALIFIER_RESERVED_1 = 7
};
HRESULT WINAPI CoGetApartmentType(APTTYPE* type, APTTYPEQUALIFIER* qualifier);

enum tagCOWAIT_FLAGS {
  COWAIT_DEFAULT = 0,
  COWAIT_WAITALL = 1,
  COWAIT_ALERTABLE = 2,
  COWAIT_INPUTAVAILABLE = 4,
  COWAIT_DISPATCH_CALLS = 8,
  COWAIT_DISPATCH_WINDOW_MESSAGES = 0x10
};
// The wait that keeps a single-threaded apartment dispatching. The stand-in waits for one handle.
HRESULT WINAPI CoWaitForMultipleHandles(DWORD flags, DWORD timeout, ULONG handleCount, HANDLE* handles, DWORD* index);

// The entry points looked up by name: RoGetActivationFactory in combase.dll, CoIncrementMTAUsage in ole32.dll.
using RoGetActivationFactoryFunction = HRESULT(WINAPI*)(HSTRING activatableClassId, REFIID iid, void** factory);
using CoIncrementMTAUsageFunction = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE* cookie);

#endif  // _WIN32
