#include "platform/standin/data_reader.h"

#include <cstring>

namespace velmora::standin {

namespace streams = ABI::Windows::Storage::Streams;

// buffer_ must be declared before storage_, whose lookup reads it after the parameter is moved
// from.
DataReaderObject::DataReaderObject(platform::com_ptr<streams::IBuffer> buffer, UINT32 length)
    : Object({"DataReader"}), buffer_(std::move(buffer)), storage_(standin_buffer(buffer_.get())), length_(length) {}

HRESULT DataReaderObject::ReadBytes(UINT32 valueSize, BYTE* value) {
  if (value == nullptr && valueSize > 0) return E_POINTER;
  if (auto fault = check_call("DataReader.ReadBytes", scope())) return fault->apply();
  std::lock_guard lock(mutex_);
  // position_ never exceeds length_, so the subtraction cannot wrap: with length 10 and position
  // 8, asking for 3 fails and the position stays 8.
  if (storage_ == nullptr || valueSize > length_ - position_) return E_BOUNDS;
  if (valueSize > 0) std::memcpy(value, storage_->bytes() + position_, valueSize);
  position_ += valueSize;
  return S_OK;
}

void DataReaderObject::drop_state() noexcept {
  // Declared before the lock, so the reference is released after the mutex is unlocked.
  platform::com_ptr<streams::IBuffer> buffer;
  std::lock_guard lock(mutex_);
  buffer = std::move(buffer_);
  storage_ = nullptr;
}

HRESULT DataReaderStaticsObject::FromBuffer(streams::IBuffer* buffer, streams::IDataReader** dataReader) {
  if (dataReader == nullptr) return E_POINTER;
  *dataReader = nullptr;
  if (auto fault = check_call("DataReaderStatics.FromBuffer", scope())) return fault->apply();
  BufferObject* storage = standin_buffer(buffer);
  if (storage == nullptr) return E_INVALIDARG;
  auto reader = make_object<DataReaderObject>(platform::com_ptr<streams::IBuffer>::add_ref(buffer), storage->length());
  return give(std::move(reader), dataReader);
}

}  // namespace velmora::standin
