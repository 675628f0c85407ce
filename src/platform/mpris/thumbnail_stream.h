// The cover art of a media properties object: the stream reference Thumbnail gives, and the stream opening it
// gives. Opening checks the art URL again (art_source.h): a file that has vanished or is not regular fails the
// open. A read copies up to the count asked for into the caller's buffer, sets its Length and completes with
// that buffer. Any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/mpris/art_source.h"
#include "platform/standin/object.h"

namespace velmora::mpris {

// The most bytes a read of cover art gives, the capacity the thumbnail reader asks for.
constexpr std::size_t kArtReadLimit = 1048576;

class StreamReferenceObject final
    : public standin::Object<StreamReferenceObject, ABI::Windows::Storage::Streams::IRandomAccessStreamReference> {
 public:
  explicit StreamReferenceObject(std::string art_url);

  HRESULT STDMETHODCALLTYPE OpenReadAsync(platform::OpenStreamOperation** operation) override;

 private:
  const std::string art_url_;
};

class StreamObject final
    : public standin::Object<StreamObject, ABI::Windows::Storage::Streams::IRandomAccessStreamWithContentType,
                             ABI::Windows::Storage::Streams::IInputStream> {
 public:
  explicit StreamObject(ArtFile file);
  explicit StreamObject(std::vector<std::uint8_t> bytes);

  HRESULT STDMETHODCALLTYPE ReadAsync(ABI::Windows::Storage::Streams::IBuffer* buffer, UINT32 count,
                                      ABI::Windows::Storage::Streams::InputStreamOptions options,
                                      platform::ReadOperation** operation) override;

 private:
  std::size_t read_into(std::uint8_t* target, std::size_t count);

  std::mutex mutex_;
  std::optional<ArtFile> file_;
  std::vector<std::uint8_t> bytes_;  // a data: URL's, when there is no file
  std::size_t position_ = 0;
};

}  // namespace velmora::mpris
