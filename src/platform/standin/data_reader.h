// The stand-in's Windows.Storage.Streams.DataReader over a buffer: FromBuffer gives a reader of the buffer's
// first Length bytes (as Length was then); ReadBytes copies the next bytes, failing with E_BOUNDS past the end.
// Operation names: "DataReaderStatics.FromBuffer", "DataReader.ReadBytes". Any thread.
#pragma once

#include <mutex>

#include "platform/standin/buffer.h"

namespace velmora::standin {

class DataReaderObject final : public Object<DataReaderObject, ABI::Windows::Storage::Streams::IDataReader> {
 public:
  DataReaderObject(platform::com_ptr<ABI::Windows::Storage::Streams::IBuffer> buffer, UINT32 length);

  HRESULT STDMETHODCALLTYPE ReadBytes(UINT32 valueSize, BYTE* value) override;

 private:
  void drop_state() noexcept override;

  std::mutex mutex_;
  platform::com_ptr<ABI::Windows::Storage::Streams::IBuffer> buffer_;
  BufferObject* storage_;
  const UINT32 length_;
  UINT32 position_ = 0;
};

class DataReaderStaticsObject final
    : public Object<DataReaderStaticsObject, ABI::Windows::Storage::Streams::IDataReaderStatics> {
 public:
  explicit DataReaderStaticsObject(FactoryLifetime lifetime) : Object(factory_traits("DataReaderStatics", lifetime)) {}

  HRESULT STDMETHODCALLTYPE FromBuffer(ABI::Windows::Storage::Streams::IBuffer* buffer,
                                       ABI::Windows::Storage::Streams::IDataReader** dataReader) override;
};

}  // namespace velmora::standin
