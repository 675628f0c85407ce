// GetErrorInfo and the error information object. Empty texts are handed out as null BSTRs, which are valid
// empty BSTRs; the capability SID is always null.
#include "platform/standin/error_info.h"

#include "platform/com_ptr.h"
#include "platform/standin/bstr.h"
#include "platform/standin/object.h"

namespace velmora::standin {
namespace {

class ErrorInfoObject final : public Object<ErrorInfoObject, IRestrictedErrorInfo, IErrorInfo> {
 public:
  explicit ErrorInfoObject(ErrorDetails details) : Object({"ErrorInfo"}), details_(std::move(details)) {}

  HRESULT STDMETHODCALLTYPE GetErrorDetails(BSTR* description, HRESULT* error, BSTR* restrictedDescription,
                                            BSTR* capabilitySid) override {
    if (description == nullptr || error == nullptr || restrictedDescription == nullptr || capabilitySid == nullptr) {
      return E_POINTER;
    }
    *description = *restrictedDescription = *capabilitySid = nullptr;
    *error = S_OK;
    if (details_.details_fail) return E_FAIL;
    *description = make_bstr(details_.description);
    *restrictedDescription = make_bstr(details_.restricted_description);
    *error = details_.code;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetReference(BSTR* reference) override { return give_null(reference); }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = GUID{};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return give_null(source); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
    if (description == nullptr) return E_POINTER;
    *description = make_bstr(details_.description);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override { return give_null(helpFile); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
    if (helpContext == nullptr) return E_POINTER;
    *helpContext = 0;
    return S_OK;
  }

 private:
  static HRESULT give_null(BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }

  // Plain texts only: nothing to let go of early, and a zombie keeps them until the reset.
  const ErrorDetails details_;
};

#ifndef _WIN32
// Released at thread exit if nobody took it.
thread_local platform::com_ptr<IErrorInfo> thread_error_info;
#endif

}  // namespace

#ifdef _WIN32
// The simulated world served to Windows (test/wine): the information goes to the system's slot of the thread,
// where RoOriginateError leaves it on Windows. (Wine's RoOriginateError leaves nothing, and it could not say
// everything a script does, such as details that fail.)
void leave_error_info(const ErrorDetails& details) {
  auto made = as_interface<IErrorInfo>(make_object<ErrorInfoObject>(details));
  SetErrorInfo(0, made.get());
}

void clear_thread_error_info() { SetErrorInfo(0, nullptr); }
#else
void leave_error_info(const ErrorDetails& details) {
  auto made = make_object<ErrorInfoObject>(details);
  thread_error_info = platform::com_ptr<IErrorInfo>::attach(made.detach());
}

void clear_thread_error_info() { thread_error_info.reset(); }
#endif

}  // namespace velmora::standin

#ifndef _WIN32
HRESULT WINAPI GetErrorInfo(ULONG reserved, IErrorInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  *info = velmora::standin::thread_error_info.detach();
  return *info == nullptr ? S_FALSE : S_OK;
}
#endif
