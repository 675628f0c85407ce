// Windows.Foundation for builds without the Windows SDK: asynchronous operations, their completion
// delegates, IReference, TypedEventHandler and the read-only vector, declared as the SDK's ABI headers
// declare them. A parameterized interface is named by its logical type arguments (a runtime class pointer
// such as GlobalSystemMediaTransportControlsSession*); its methods take the ABI type (the class's default
// interface), given by AbiType. Any thread.
#pragma once

#include "platform/standin/com_base.h"

namespace ABI::Windows::Foundation {

// Maps a logical type argument to the type that crosses the ABI. Runtime classes specialize it.
template <class T>
struct AbiType {
  using type = T;
};
template <class T>
using abi_t = typename AbiType<T>::type;

// The interface id of a parameterized interface instantiation; specialized for each one in use.
template <class Interface>
struct ParameterizedInterfaceId;

enum AsyncStatus { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

struct TimeSpan {
  INT64 Duration;
};

struct DateTime {
  INT64 UniversalTime;
};

struct IAsyncInfo : IInspectable {
  static constexpr IID kIid = {0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* errorCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;

 protected:
  ~IAsyncInfo() = default;
};

template <class TResult>
struct IAsyncOperation;
template <class TResult, class TProgress>
struct IAsyncOperationWithProgress;

template <class TResult>
struct IAsyncOperationCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<TResult>* asyncInfo, AsyncStatus status) = 0;

 protected:
  ~IAsyncOperationCompletedHandler() = default;
};

template <class TResult>
struct IAsyncOperation : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncOperationCompletedHandler<TResult>* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncOperationCompletedHandler<TResult>** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(abi_t<TResult>* results) = 0;

 protected:
  ~IAsyncOperation() = default;
};

template <class TResult, class TProgress>
struct IAsyncOperationProgressHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationWithProgress<TResult, TProgress>* asyncInfo,
                                           abi_t<TProgress> progressInfo) = 0;

 protected:
  ~IAsyncOperationProgressHandler() = default;
};

template <class TResult, class TProgress>
struct IAsyncOperationWithProgressCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationWithProgress<TResult, TProgress>* asyncInfo,
                                           AsyncStatus status) = 0;

 protected:
  ~IAsyncOperationWithProgressCompletedHandler() = default;
};

template <class TResult, class TProgress>
struct IAsyncOperationWithProgress : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Progress(IAsyncOperationProgressHandler<TResult, TProgress>* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Progress(IAsyncOperationProgressHandler<TResult, TProgress>** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  put_Completed(IAsyncOperationWithProgressCompletedHandler<TResult, TProgress>* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_Completed(IAsyncOperationWithProgressCompletedHandler<TResult, TProgress>** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(abi_t<TResult>* results) = 0;

 protected:
  ~IAsyncOperationWithProgress() = default;
};

template <class T>
struct IReference : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Value(abi_t<T>* value) = 0;

 protected:
  ~IReference() = default;
};

template <class TSender, class TArgs>
struct ITypedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(abi_t<TSender> sender, abi_t<TArgs> args) = 0;

 protected:
  ~ITypedEventHandler() = default;
};

namespace Collections {

template <class T>
struct IVectorView : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetAt(unsigned index, abi_t<T>* item) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(unsigned* size) = 0;
  virtual HRESULT STDMETHODCALLTYPE IndexOf(abi_t<T> value, unsigned* index, boolean* found) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMany(unsigned startIndex, unsigned capacity, abi_t<T>* items,
                                            unsigned* actual) = 0;

 protected:
  ~IVectorView() = default;
};

}  // namespace Collections
}  // namespace ABI::Windows::Foundation

#ifdef __MINGW32__
// The MinGW cross build: the code above the platform names interface ids with __uuidof, which MinGW emulates
// with a specialization of __mingw_uuidof for each interface. These give the stand-in's ids.
#define VELMORA_STANDIN_UUIDOF(...)                     \
  template <>                                           \
  constexpr const GUID& __mingw_uuidof<__VA_ARGS__>() { \
    return __VA_ARGS__::kIid;                           \
  }
#define VELMORA_STANDIN_PIID_UUIDOF(...)                                             \
  template <>                                                                        \
  constexpr const GUID& __mingw_uuidof<__VA_ARGS__>() {                              \
    return ::ABI::Windows::Foundation::ParameterizedInterfaceId<__VA_ARGS__>::value; \
  }
#else
#define VELMORA_STANDIN_UUIDOF(...)
#define VELMORA_STANDIN_PIID_UUIDOF(...)
#endif

VELMORA_STANDIN_UUIDOF(ABI::Windows::Foundation::IAsyncInfo)

// Declares the interface id of one parameterized interface instantiation.
// The instantiation comes last, since its template arguments contain commas.
#define VELMORA_STANDIN_PIID(d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7, ...)    \
  template <>                                                                    \
  struct ABI::Windows::Foundation::ParameterizedInterfaceId<__VA_ARGS__> {       \
    static constexpr IID value = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}; \
  };                                                                             \
  VELMORA_STANDIN_PIID_UUIDOF(__VA_ARGS__) static_assert(true)
