// A thumbnail as the world serves it: the stream reference that MediaProperties.Thumbnail gives, and the stream
// that opening it gives. Each opened stream reads from the start. A read copies min(count, bytes left, the first
// read limit when set and this is the stream's first read) bytes into the caller's buffer, sets its Length and
// completes with that same buffer. Operation names: "StreamReference.OpenReadAsync", "Stream.QueryInterface"
// (the query for IInputStream), "InputStream.ReadAsync". Any thread.
#pragma once

#include <mutex>

#include "platform/simulator/session_state.h"
#include "platform/standin/object.h"

namespace velmora::sim {

class StreamReferenceObject final
    : public standin::Object<StreamReferenceObject, ABI::Windows::Storage::Streams::IRandomAccessStreamReference> {
 public:
  StreamReferenceObject(SessionKey session, ThumbnailContent content);

  HRESULT STDMETHODCALLTYPE OpenReadAsync(platform::OpenStreamOperation** operation) override;

 private:
  void drop_state() noexcept override { content_.bytes.reset(); }

  ThumbnailContent content_;  // fixed when made; only drop_state changes it
};

class StreamObject final
    : public standin::Object<StreamObject, ABI::Windows::Storage::Streams::IRandomAccessStreamWithContentType,
                             ABI::Windows::Storage::Streams::IInputStream> {
 public:
  StreamObject(SessionKey session, ThumbnailContent content);

  HRESULT STDMETHODCALLTYPE ReadAsync(ABI::Windows::Storage::Streams::IBuffer* buffer, UINT32 count,
                                      ABI::Windows::Storage::Streams::InputStreamOptions options,
                                      platform::ReadOperation** operation) override;

 private:
  std::optional<HRESULT> check_query(REFIID iid) override;
  void drop_state() noexcept override;
  // Copies the next bytes into the buffer; gives how many.
  UINT32 read_into(BYTE* target, UINT32 count);

  std::mutex mutex_;
  ThumbnailContent content_;
  std::size_t position_ = 0;
  bool first_read_ = true;
};

}  // namespace velmora::sim
