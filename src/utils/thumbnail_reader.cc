#include "utils/thumbnail_reader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/activation_factory.h"
#include "platform/wait_for_operation.h"

namespace velmora {
namespace {

using platform::com_ptr;
using platform::drop_failure;
namespace streams = platform::streams;

// A Windows buffer of the read limit's capacity, made afresh for every thumbnail.
com_ptr<streams::IBuffer> create_read_buffer() {
  auto factory = platform::activation_factory_as<streams::IBufferFactory>(platform::kBufferClass);
  if (!factory) return nullptr;
  com_ptr<streams::IBuffer> buffer;
  if (const HRESULT hr = factory.value()->Create(kThumbnailReadLimit, buffer.put()); FAILED(hr)) {
    drop_failure(hr);
    return nullptr;
  }
  return buffer;
}

// Starts the single read into `buffer`, asking for `capacity` bytes with no options.
com_ptr<platform::ReadOperation> start_read(const com_ptr<streams::IRandomAccessStreamWithContentType>& stream,
                                            const com_ptr<streams::IBuffer>& buffer, UINT32 capacity) {
  com_ptr<streams::IInputStream> input;
  com_ptr<streams::IBuffer> target;
  com_ptr<platform::ReadOperation> read;
  HRESULT hr = stream.query_to(input.put());
  if (SUCCEEDED(hr) && input) hr = buffer.query_to(target.put());
  if (SUCCEEDED(hr) && input && target) {
    hr = input->ReadAsync(target.get(), capacity, streams::InputStreamOptions_None, read.put());
  }
  drop_failure(hr);
  return read;
}

// Copies the first `length` bytes of `buffer` out through a data reader.
std::unique_ptr<std::uint8_t[]> copy_out(const com_ptr<streams::IBuffer>& buffer, UINT32 length) {
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]());
  if (!bytes) return nullptr;
  auto statics = platform::activation_factory_as<streams::IDataReaderStatics>(platform::kDataReaderClass);
  if (!statics) return nullptr;
  com_ptr<streams::IBuffer> source;
  com_ptr<streams::IDataReader> reader;
  HRESULT hr = buffer.query_to(source.put());
  if (SUCCEEDED(hr) && source) hr = statics.value()->FromBuffer(source.get(), reader.put());
  if (SUCCEEDED(hr) && reader) hr = reader->ReadBytes(length, bytes.get());
  drop_failure(hr);
  if (FAILED(hr) || !reader) return nullptr;
  return bytes;
}

}  // namespace

com_ptr<streams::IRandomAccessStreamWithContentType> open_thumbnail_stream(
    com_ptr<streams::IRandomAccessStreamReference> reference) {
  com_ptr<platform::OpenStreamOperation> open;
  if (const HRESULT hr = reference->OpenReadAsync(open.put()); FAILED(hr) || !open) {
    drop_failure(hr);
    return nullptr;
  }
  auto stream = platform::wait_for_operation(std::move(open));
  if (!stream) return nullptr;
  return stream.take_value();
}

std::optional<ThumbnailBytes> read_thumbnail(com_ptr<streams::IRandomAccessStreamWithContentType> stream) {
  com_ptr<streams::IBuffer> buffer = create_read_buffer();
  if (!buffer) return std::nullopt;
  UINT32 capacity = 0;
  if (const HRESULT hr = buffer->get_Capacity(&capacity); FAILED(hr)) {
    drop_failure(hr);
    return std::nullopt;
  }

  com_ptr<platform::ReadOperation> read = start_read(stream, buffer, capacity);
  if (!read) return std::nullopt;
  // The bytes are in the buffer the read completes with, which need not be the one it was handed: a stream may
  // answer with a buffer of its own and leave the one passed in untouched.
  auto result = platform::wait_for_operation(std::move(read));
  if (!result) return std::nullopt;
  com_ptr<streams::IBuffer> filled = result.take_value();

  UINT32 length = 0;
  if (const HRESULT hr = filled->get_Length(&length); FAILED(hr)) {
    drop_failure(hr);
    return std::nullopt;
  }
  if (length == 0) return std::nullopt;
  std::unique_ptr<std::uint8_t[]> bytes = copy_out(filled, std::min(length, kThumbnailReadLimit));
  if (!bytes) return std::nullopt;
  return ThumbnailBytes(std::move(bytes), length);
}

}  // namespace velmora
