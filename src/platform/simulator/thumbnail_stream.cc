/*
 * Serves thumbnail bytes through asynchronous opens and reads. Opening a reference makes a new
 * stream with its own position over the shared bytes. A read does its copying at once, on the
 * calling thread, and only then starts the operation that delivers the filled buffer, so the
 * script for that operation affects the completion and not the copy.
 */
#include "platform/simulator/thumbnail_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/standin/async_operation.h"
#include "platform/standin/buffer.h"

namespace velmora::sim {

namespace streams = ABI::Windows::Storage::Streams;

StreamReferenceObject::StreamReferenceObject(SessionKey session, ThumbnailContent content)
    : Object({"StreamReference", session}), content_(std::move(content)) {}

HRESULT StreamReferenceObject::OpenReadAsync(platform::OpenStreamOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  if (auto fault = standin::check_call("StreamReference.OpenReadAsync", scope())) return fault->apply();
  auto stream = standin::make_object<StreamObject>(*scope(), content_);
  if (!stream) return E_OUTOFMEMORY;
  using Operation = standin::AsyncOperation<streams::IRandomAccessStreamWithContentType*>;
  return standin::start_async<Operation>(
      {"OpenStreamOperation", scope()}, "StreamReference.OpenReadAsync",
      standin::as_interface<streams::IRandomAccessStreamWithContentType>(std::move(stream)), operation);
}

StreamObject::StreamObject(SessionKey session, ThumbnailContent content)
    : Object({"Stream", session}), content_(std::move(content)) {}

HRESULT StreamObject::ReadAsync(streams::IBuffer* buffer, UINT32 count, streams::InputStreamOptions options,
                                platform::ReadOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  if (auto fault = standin::check_call("InputStream.ReadAsync", scope())) return fault->apply();
  standin::BufferObject* target = standin::standin_buffer(buffer);
  // A count equal to the capacity is accepted; one more is refused, which keeps the copy below
  // inside the buffer.
  if (target == nullptr || count > target->capacity()) return E_INVALIDARG;
  platform::com_ptr<streams::IBuffer> result = platform::com_ptr<streams::IBuffer>::add_ref(buffer);
  if (content_.fresh_result_buffer) {
    auto fresh = standin::make_object<standin::BufferObject>(count);
    if (!fresh || !fresh->allocated()) return E_OUTOFMEMORY;
    // The caller's buffer is emptied only once the new one is known to be allocated, so running
    // out of memory leaves it untouched.
    target->set_length(0);
    // The raw pointer is taken before the move empties fresh; result then keeps the object alive
    // while it is filled.
    target = fresh.get();
    result = standin::as_interface<streams::IBuffer>(std::move(fresh));
  }
  target->set_length(read_into(target->bytes(), count));
  using Operation = standin::AsyncOperationWithProgress<streams::IBuffer*, UINT32>;
  return standin::start_async<Operation>({"ReadOperation", scope()}, "InputStream.ReadAsync", std::move(result),
                                         operation);
}

UINT32 StreamObject::read_into(BYTE* target, UINT32 count) {
  std::lock_guard lock(mutex_);
  if (!content_.bytes) return 0;
  // Cannot wrap below zero, because each read advances the position by no more than what was left.
  std::size_t available = content_.bytes->size() - position_;
  if (first_read_ && content_.first_read_limit != 0)
    available = std::min<std::size_t>(available, content_.first_read_limit);
  // Cleared even by a read of zero bytes. With 10 bytes, a limit of 4 and a count of 8, successive
  // reads give 4, 6 and 0.
  first_read_ = false;
  const auto copied = static_cast<UINT32>(std::min<std::size_t>(count, available));
  if (copied > 0) std::memcpy(target, content_.bytes->data() + position_, copied);
  position_ += copied;
  return copied;
}

std::optional<HRESULT> StreamObject::check_query(REFIID iid) {
  if (!(iid == streams::IInputStream::kIid)) return std::nullopt;
  if (auto fault = standin::check_call("Stream.QueryInterface", scope())) return fault->apply();
  return std::nullopt;
}

void StreamObject::drop_state() noexcept {
  // The same lock as in read_into, so the bytes cannot be dropped in the middle of a copy; a later
  // read finds no block and gives 0.
  std::lock_guard lock(mutex_);
  content_.bytes.reset();
}

}  // namespace velmora::sim
