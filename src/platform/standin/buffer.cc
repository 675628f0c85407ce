/*
 * Implements a fixed-capacity byte block with a separate atomic length, and the factory that makes
 * it. The COM getters clear their output, then let a scripted fault decide before giving the real
 * value.
 */
#include "platform/standin/buffer.h"

#include <new>

namespace velmora::standin {

namespace streams = ABI::Windows::Storage::Streams;

// A failed allocation leaves null for allocated() to report instead of throwing. Capacity 0 still
// allocates one byte, so null always means failure.
BufferObject::BufferObject(UINT32 capacity)
    : Object({"Buffer"}), capacity_(capacity), bytes_(new (std::nothrow) BYTE[capacity == 0 ? 1 : capacity]) {}

HRESULT BufferObject::get_Capacity(UINT32* value) {
  if (value == nullptr) return E_POINTER;
  *value = 0;
  if (auto fault = check_call("Buffer.get_Capacity", scope())) return fault->apply();
  *value = capacity_;
  return S_OK;
}

HRESULT BufferObject::get_Length(UINT32* value) {
  if (value == nullptr) return E_POINTER;
  *value = 0;
  if (auto fault = check_call("Buffer.get_Length", scope())) return fault->apply();
  *value = length_.load();
  return S_OK;
}

HRESULT BufferObject::put_Length(UINT32 value) {
  // The full capacity is allowed: with capacity 16, a length of 16 is stored, while 17 is refused
  // and the old length stays.
  if (value > capacity_) return E_INVALIDARG;
  length_.store(value);
  return S_OK;
}

HRESULT BufferObject::Buffer(BYTE** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = check_call("BufferByteAccess.Buffer", scope())) return fault->apply();
  *value = bytes_.get();
  return S_OK;
}

std::optional<HRESULT> BufferObject::check_query(REFIID iid) {
  if (iid == ::Windows::Storage::Streams::IBufferByteAccess::kIid) {
    // Any fault here becomes E_NOINTERFACE, whatever error it carries.
    if (check_call("Buffer.QueryByteAccess", scope())) return E_NOINTERFACE;
    return std::nullopt;
  }
  if (!(iid == streams::IBuffer::kIid)) return std::nullopt;
  if (auto fault = check_call("Buffer.QueryInterface", scope())) return fault->apply();
  return std::nullopt;
}

BufferObject* standin_buffer(streams::IBuffer* buffer) { return dynamic_cast<BufferObject*>(buffer); }

HRESULT BufferFactoryObject::Create(UINT32 capacity, streams::IBuffer** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (auto fault = check_call("BufferFactory.Create", scope())) return fault->apply();
  auto buffer = make_object<BufferObject>(capacity);
  // The object and its bytes are allocated separately, so either can fail.
  if (!buffer || !buffer->allocated()) return E_OUTOFMEMORY;
  return give(std::move(buffer), value);
}

}  // namespace velmora::standin
