/*
 * Turns a cover art URL into a stream and copies the stream's bytes into a caller's buffer.
 * OpenReadAsync looks at the URL only when called and wraps an opened file or decoded bytes in a
 * StreamObject; ReadAsync then fills the buffer through read_into. Both do their work before
 * returning, so a failure to open or a bad buffer comes back as the call's own HRESULT.
 */
#include "platform/mpris/thumbnail_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/mpris/completed_operation.h"
#include "platform/standin/buffer.h"

namespace velmora::mpris {

namespace streams = ABI::Windows::Storage::Streams;

StreamReferenceObject::StreamReferenceObject(std::string art_url)
    : Object({"StreamReference"}), art_url_(std::move(art_url)) {}

HRESULT StreamReferenceObject::OpenReadAsync(platform::OpenStreamOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  platform::com_ptr<StreamObject> stream;
  if (auto path = file_url_path(art_url_)) {
    auto file = ArtFile::open(*path);
    // A file URL whose file does not open ends here; it is not tried as a data URL.
    if (!file) return E_ACCESSDENIED;
    stream = standin::make_object<StreamObject>(std::move(*file));
  } else if (auto bytes = data_url_bytes(art_url_, kArtReadLimit)) {
    stream = standin::make_object<StreamObject>(std::move(*bytes));
  } else {
    return E_INVALIDARG;
  }
  if (!stream) return E_OUTOFMEMORY;
  using Operation = standin::AsyncOperation<streams::IRandomAccessStreamWithContentType*>;
  return give_completed<Operation>(
      "OpenStreamOperation", standin::as_interface<streams::IRandomAccessStreamWithContentType>(std::move(stream)),
      operation);
}

StreamObject::StreamObject(ArtFile file) : Object({"Stream"}), file_(std::move(file)) {}
StreamObject::StreamObject(std::vector<std::uint8_t> bytes) : Object({"Stream"}), bytes_(std::move(bytes)) {}

HRESULT StreamObject::ReadAsync(streams::IBuffer* buffer, UINT32 count, streams::InputStreamOptions options,
                                platform::ReadOperation** operation) {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  standin::BufferObject* target = standin::standin_buffer(buffer);
  // read_into does not know the capacity, so this check is what bounds its writes.
  if (target == nullptr || count > target->capacity()) return E_INVALIDARG;
  target->set_length(static_cast<UINT32>(read_into(target->bytes(), count)));
  using Operation = standin::AsyncOperationWithProgress<streams::IBuffer*, UINT32>;
  return give_completed<Operation>("ReadOperation", platform::com_ptr<streams::IBuffer>::add_ref(buffer), operation);
}

std::size_t StreamObject::read_into(std::uint8_t* target, std::size_t count) {
  std::lock_guard lock(mutex_);
  count = std::min(count, kArtReadLimit);
  if (file_) return file_->read(target, count);
  // position_ stays at or below the size, so the subtraction cannot wrap. With 10 bytes and
  // position 8, a count of 5 copies 2, and the next read copies 0.
  const std::size_t copied = std::min(count, bytes_.size() - position_);
  if (copied > 0) std::memcpy(target, bytes_.data() + position_, copied);
  position_ += copied;
  return copied;
}

}  // namespace velmora::mpris
