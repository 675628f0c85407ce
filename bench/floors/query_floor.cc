/*
 * Holds two independent measurements: one walks the live platform objects and throws the values
 * away, the other builds JavaScript objects from fixed records and touches no platform. The walk
 * goes from manager to list to session, then through media, thumbnail, playback and timeline, and
 * blocks on each asynchronous operation before taking the next step. A part that fails ends only
 * its own helper, so the remaining parts and sessions are still read.
 */
#include "query_floor.h"

#include <string>

#include "floor_shapes.h"
#include "platform/activation_factory.h"
#include "platform/session_manager.h"
#include "platform/unique_handle.h"
#include "platform/wait_for_operation.h"

namespace velmora::bench {
namespace {

using platform::com_ptr;
using platform::unique_hstring;
namespace streams = platform::streams;

// Takes the getter as a member pointer so that one helper serves all four text properties; the
// handle lives only for the call.
void read_text(platform::MediaProperties* properties,
               HRESULT (STDMETHODCALLTYPE platform::MediaProperties::*getter)(HSTRING*)) {
  unique_hstring text;
  (properties->*getter)(text.put());
}

void read_thumbnail(platform::MediaProperties* properties) {
  com_ptr<streams::IRandomAccessStreamReference> reference;
  // The result code and the pointer are both tested here and below, since a call can succeed and
  // still hand back nothing.
  if (FAILED(properties->get_Thumbnail(reference.put())) || !reference) return;
  com_ptr<platform::OpenStreamOperation> open;
  if (FAILED(reference->OpenReadAsync(open.put())) || !open) return;
  auto stream = platform::wait_for_operation(std::move(open));
  if (!stream) return;
  auto factory = platform::activation_factory_as<streams::IBufferFactory>(platform::kBufferClass);
  if (!factory) return;
  com_ptr<streams::IBuffer> buffer;
  // The same figure serves as buffer capacity and as read size, so the single read takes at most 1
  // MiB of a larger image.
  if (FAILED(factory.value()->Create(1048576, buffer.put()))) return;
  com_ptr<streams::IInputStream> input;
  if (FAILED(stream.value().query_to(input.put())) || !input) return;
  com_ptr<platform::ReadOperation> read;
  if (FAILED(input->ReadAsync(buffer.get(), 1048576, streams::InputStreamOptions_None, read.put())) || !read) return;
  // The read fills the buffer while it is in progress, so the buffer has to stay alive until this
  // wait ends, and its length is asked for only afterwards.
  auto result = platform::wait_for_operation(std::move(read));
  UINT32 length = 0;
  buffer->get_Length(&length);
}

void read_media(platform::Session* session) {
  com_ptr<platform::MediaPropertiesOperation> operation;
  if (FAILED(session->TryGetMediaPropertiesAsync(operation.put())) || !operation) return;
  auto properties = platform::wait_for_operation(std::move(operation));
  // Two separate cases: the wait itself failed, or it succeeded with no properties object.
  if (!properties || !properties.value()) return;
  platform::MediaProperties* media = properties.value().get();
  using Properties = platform::MediaProperties;
  read_text(media, &Properties::get_Title);
  read_text(media, &Properties::get_Artist);
  read_text(media, &Properties::get_AlbumTitle);
  read_text(media, &Properties::get_AlbumArtist);
  com_ptr<platform::GenreList> genres;
  if (SUCCEEDED(media->get_Genres(genres.put())) && genres) {
    unsigned size = 0;
    genres->get_Size(&size);
    for (unsigned index = 0; index < size; ++index) {
      unique_hstring genre;
      genres->GetAt(index, genre.put());
    }
  }
  // One variable receives both numbers because neither is kept; only the cost of the calls counts.
  INT32 count = 0;
  media->get_AlbumTrackCount(&count);
  media->get_TrackNumber(&count);
  read_thumbnail(media);
}

void read_playback_and_timeline(platform::Session* session) {
  com_ptr<platform::PlaybackInfo> info;
  if (SUCCEEDED(session->GetPlaybackInfo(info.put())) && info) {
    ::ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus status{};
    info->get_PlaybackStatus(&status);
    // The type arrives as a boxed optional value, so a null reference means the session gave no
    // type and there is nothing to unbox.
    com_ptr<platform::PlaybackTypeReference> type;
    if (SUCCEEDED(info->get_PlaybackType(type.put())) && type) {
      ::ABI::Windows::Media::MediaPlaybackType value{};
      type->get_Value(&value);
    }
  }
  com_ptr<platform::TimelineProperties> timeline;
  if (SUCCEEDED(session->GetTimelineProperties(timeline.put())) && timeline) {
    platform::wf::TimeSpan span{};
    timeline->get_Position(&span);
    timeline->get_EndTime(&span);
  }
}

}  // namespace

int read_sessions_through_platform() {
  auto manager = platform::obtain_manager();
  if (!manager) return -1;
  com_ptr<platform::SessionList> list;
  // A list that cannot be had counts as zero sessions, the same as an empty one; -1 is kept for a
  // missing manager.
  if (FAILED(manager.value()->GetSessions(list.put())) || !list) return 0;
  unsigned size = 0;
  list->get_Size(&size);
  int read = 0;
  for (unsigned index = 0; index < size; ++index) {
    com_ptr<platform::Session> session;
    // A session that cannot be fetched is passed over and not counted, so three listed with one
    // failing give 2.
    if (FAILED(list->GetAt(index, session.put())) || !session) continue;
    unique_hstring id;
    session->get_SourceAppUserModelId(id.put());
    read_media(session.get());
    read_playback_and_timeline(session.get());
    // Counts the session even when its media or timeline could not be read, as the helpers report
    // nothing back.
    ++read;
  }
  return read;
}

napi_value build_session_objects(napi_env env, int count, const std::uint8_t* thumbnail, std::size_t thumbnail_size) {
  napi_value array = nullptr;
  napi_create_array_with_length(env, count, &array);
  for (int index = 0; index < count; ++index) {
    FloorSession session{.sourceAppId = "app" + std::to_string(index),
                         .media = {.title = "Song",
                                   .artist = "Artist",
                                   .albumTitle = "Album",
                                   .albumArtist = "Album Artist",
                                   .genres = {"Pop"},
                                   .albumTrackCount = 12,
                                   .trackNumber = 3},
                         .playbackStatus = 4,
                         .playbackType = 1,
                         .position = 1.5,
                         .duration = 200,
                         .lastUpdatedTime = 1766272496123};
    // Each session gets a block of its own, so ten sessions with a 64 KiB thumbnail make ten
    // copies. The record's share ends with the iteration, leaving the Buffer as the block's only
    // owner.
    if (thumbnail_size > 0) session.media.thumbnail = copy_bytes(thumbnail, thumbnail_size);
    napi_set_element(env, array, static_cast<std::uint32_t>(index), session_object(env, session));
  }
  return array;
}

}  // namespace velmora::bench
