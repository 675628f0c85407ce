// IBufferByteAccess for builds without the Windows SDK: the COM interface through which a Windows Runtime
// buffer hands out a pointer to its bytes (in the SDK it lives outside the ABI namespace). Any thread.
#pragma once

#include "platform/standin/foundation.h"

namespace Windows::Storage::Streams {

struct IBufferByteAccess : IUnknown {
  static constexpr IID kIid = {0x905a0fef, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
  // The buffer's first byte; valid for as long as the buffer lives.
  virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE** value) = 0;

 protected:
  ~IBufferByteAccess() = default;
};

}  // namespace Windows::Storage::Streams

VELMORA_STANDIN_UUIDOF(Windows::Storage::Streams::IBufferByteAccess)
