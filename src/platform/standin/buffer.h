// The stand-in's Windows.Storage.Streams.Buffer: a block of Capacity bytes of which the first Length count.
// Providers whose streams fill a buffer the system passed them reach its bytes through standin_buffer.
// Buffers offer their bytes through IBufferByteAccess, as Windows' do. Operation names: "BufferFactory.Create",
// "Buffer.get_Capacity", "Buffer.get_Length", "Buffer.QueryInterface" (the query for IBuffer),
// "Buffer.QueryByteAccess" (the query for IBufferByteAccess: a fault makes it answer E_NOINTERFACE, as a
// buffer that does not offer its bytes would), "BufferByteAccess.Buffer". Any thread; the bytes themselves are not
// locked (the system orders reads after writes through its waits).
#pragma once

#include <atomic>
#include <memory>

#include "platform/standin/factory_object.h"
#include "platform/standin/object.h"

namespace velmora::standin {

class BufferObject final : public Object<BufferObject, ABI::Windows::Storage::Streams::IBuffer,
                                         ::Windows::Storage::Streams::IBufferByteAccess> {
 public:
  explicit BufferObject(UINT32 capacity);
  bool allocated() const { return bytes_ != nullptr; }

  HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) override;
  HRESULT STDMETHODCALLTYPE Buffer(BYTE** value) override;

  // Unscripted access for providers: no fault applies, nothing is counted.
  BYTE* bytes() { return bytes_.get(); }
  UINT32 capacity() const { return capacity_; }
  UINT32 length() const { return length_.load(); }
  void set_length(UINT32 length) { length_.store(length); }

 private:
  std::optional<HRESULT> check_query(REFIID iid) override;
  void drop_state() noexcept override { bytes_.reset(); }

  const UINT32 capacity_;
  std::atomic<UINT32> length_{0};
  std::unique_ptr<BYTE[]> bytes_;
};

// The stand-in buffer behind an IBuffer, or null for a buffer the stand-in did not make.
BufferObject* standin_buffer(ABI::Windows::Storage::Streams::IBuffer* buffer);

class BufferFactoryObject final : public Object<BufferFactoryObject, ABI::Windows::Storage::Streams::IBufferFactory> {
 public:
  explicit BufferFactoryObject(FactoryLifetime lifetime) : Object(factory_traits("BufferFactory", lifetime)) {}

  // A buffer of that capacity and length 0.
  HRESULT STDMETHODCALLTYPE Create(UINT32 capacity, ABI::Windows::Storage::Streams::IBuffer** value) override;
};

}  // namespace velmora::standin
