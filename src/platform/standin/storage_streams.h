// Windows.Storage.Streams for builds without the Windows SDK: the buffer, input stream, stream reference and
// data reader interfaces the thumbnail reader uses. Any thread.
#pragma once

#include "platform/standin/foundation.h"

namespace ABI::Windows::Storage::Streams {

// Separate bits that can be combined: Partial | ReadAhead is 3.
enum InputStreamOptions : unsigned int {
  InputStreamOptions_None = 0,
  InputStreamOptions_Partial = 1,
  InputStreamOptions_ReadAhead = 2,
};

// The order of the virtual methods is the binary layout shared with the system's own objects:
// three slots of IUnknown, three of IInspectable, then these. Adding or swapping a method here
// would make calls land in the wrong slot.
struct IBuffer : IInspectable {
  static constexpr IID kIid = {0x905a0fe0, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
  virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;
  // Length counts the bytes in use and may not exceed the capacity.
  virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;

 protected:
  // Protected, so that deleting through an interface pointer does not compile and Release stays
  // the way to end a reference. Not virtual, since a virtual destructor would take slots in the
  // method table.
  ~IBuffer() = default;
};

struct IBufferFactory : IInspectable {
  static constexpr IID kIid = {0x71af914d, 0xc10f, 0x484b, {0xbc, 0x50, 0x14, 0xbc, 0x62, 0x3b, 0x3a, 0x27}};
  // The capacity is in bytes. The new buffer comes with a reference that the caller must release.
  virtual HRESULT STDMETHODCALLTYPE Create(UINT32 capacity, IBuffer** value) = 0;

 protected:
  ~IBufferFactory() = default;
};

struct IInputStream : IInspectable {
  static constexpr IID kIid = {0x905a0fe2, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
  // The operation's result is the buffer to read from, which need not be the one passed in. The
  // UINT32 in the operation's type is its progress value, not its result.
  virtual HRESULT STDMETHODCALLTYPE
  ReadAsync(IBuffer* buffer, UINT32 count, InputStreamOptions options,
            ::ABI::Windows::Foundation::IAsyncOperationWithProgress<IBuffer*, UINT32>** operation) = 0;

 protected:
  ~IInputStream() = default;
};

// The opened thumbnail stream. The system only queries it for IInputStream.
struct IRandomAccessStreamWithContentType : IInspectable {
  static constexpr IID kIid = {0xcc254827, 0x4b3d, 0x438f, {0x92, 0x32, 0x10, 0xc7, 0x6b, 0xc7, 0xe0, 0x38}};

 protected:
  ~IRandomAccessStreamWithContentType() = default;
};

struct IRandomAccessStreamReference : IInspectable {
  static constexpr IID kIid = {0x33ee3134, 0x1dd6, 0x4e3a, {0x80, 0x67, 0xd1, 0xc1, 0x62, 0xe8, 0x64, 0x2b}};
  // The stream is the result of the operation, so it is there only once the operation has
  // completed.
  virtual HRESULT STDMETHODCALLTYPE
  OpenReadAsync(::ABI::Windows::Foundation::IAsyncOperation<IRandomAccessStreamWithContentType*>** operation) = 0;

 protected:
  ~IRandomAccessStreamReference() = default;
};

struct IDataReader : IInspectable {
  static constexpr IID kIid = {0xe2b50029, 0xb4c1, 0x4314, {0xa4, 0xb8, 0xfb, 0x81, 0x3a, 0x2f, 0x27, 0x5e}};
  // The caller provides room for valueSize bytes. Each call goes on where the last one stopped,
  // and asking for more than is left fails.
  virtual HRESULT STDMETHODCALLTYPE ReadBytes(UINT32 valueSize, BYTE* value) = 0;

 protected:
  ~IDataReader() = default;
};

struct IDataReaderStatics : IInspectable {
  static constexpr IID kIid = {0x11fcbfc8, 0xf93a, 0x471b, {0xb1, 0x21, 0xf3, 0x79, 0xe3, 0x49, 0x31, 0x3c}};
  // Called on the class's factory, not on a reader: it makes a reader over a buffer that already
  // holds its bytes.
  virtual HRESULT STDMETHODCALLTYPE FromBuffer(IBuffer* buffer, IDataReader** dataReader) = 0;

 protected:
  ~IDataReaderStatics() = default;
};

}  // namespace ABI::Windows::Storage::Streams

// Outside the namespace, hence the full names. Each of the seven interfaces above has its line
// here.
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IBuffer)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IBufferFactory)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IInputStream)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IRandomAccessStreamWithContentType)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IRandomAccessStreamReference)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IDataReader)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Storage::Streams::IDataReaderStatics)

VELMORA_STANDIN_PIID(
    0xc4a57c5e, 0x32b0, 0x55b3, 0xad, 0x13, 0xce, 0x1c, 0x23, 0x04, 0x1e, 0xd6,
    ABI::Windows::Foundation::IAsyncOperation<ABI::Windows::Storage::Streams::IRandomAccessStreamWithContentType*>);
// Each instance of a generic interface has an id of its own, derived from the generic's id and its
// type arguments. The handler therefore needs an entry apart from its operation's, and another
// result type would need a new pair.
VELMORA_STANDIN_PIID(0x3dddecf4, 0x1d39, 0x58e8, 0x83, 0xb1, 0xdb, 0xed, 0x54, 0x1c, 0x7f, 0x35,
                     ABI::Windows::Foundation::IAsyncOperationCompletedHandler<
                         ABI::Windows::Storage::Streams::IRandomAccessStreamWithContentType*>);
VELMORA_STANDIN_PIID(
    0xd26b2819, 0x897f, 0x5c7d, 0x84, 0xd6, 0x56, 0xd7, 0x96, 0x56, 0x14, 0x31,
    ABI::Windows::Foundation::IAsyncOperationWithProgress<ABI::Windows::Storage::Streams::IBuffer*, UINT32>);
// The progress type takes part in the id as well, so UINT32 must match the type ReadAsync
// declares.
VELMORA_STANDIN_PIID(0x06386a7a, 0xe009, 0x5b0b, 0xab, 0x68, 0xa8, 0xe4, 0x8b, 0x51, 0x66, 0x47,
                     ABI::Windows::Foundation::IAsyncOperationWithProgressCompletedHandler<
                         ABI::Windows::Storage::Streams::IBuffer*, UINT32>);
