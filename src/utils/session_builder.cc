/*
 * Reads a Windows media session into a SessionSnapshot by calling its getters and converting what
 * they return. build_session_snapshot reads the id, media, playback and timeline in turn and
 * stamps the time at the end. Failures fall into three kinds: an unreadable id gives an empty
 * optional, failures of required parts give an error, and optional details such as the thumbnail
 * or playback type fall back to nothing or 0. Results that hold an optional therefore need two
 * checks, first for an error and then for a missing record.
 */
#include "utils/session_builder.h"

#include "platform/com_ptr.h"
#include "platform/unique_handle.h"
#include "platform/wait_for_operation.h"
#include "utils/text.h"
#include "utils/thumbnail_reader.h"

namespace velmora {
namespace {

using platform::com_ptr;
using platform::drop_failure;
using platform::unique_hstring;

// The Unix epoch counted in 100 ns units since 1601: 11,644,473,600 seconds times 10,000,000.
constexpr UINT64 kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr double kHundredNanosecondsPerSecond = 10000000.0;

ErrorRecord windows_error_of(HRESULT hr) { return windows_error_record(platform::capture_failure(hr)); }

// A plain cast would turn -1 into 4294967295, so negative counts are caught before it.
std::uint32_t clamp_count(INT32 count) { return count < 0 ? 0u : static_cast<std::uint32_t>(count); }

// Reads one string property through `getter`, a pointer to a getter of the media properties.
template <class Object>
Result<std::string> read_text(Object* object, HRESULT (STDMETHODCALLTYPE Object::*getter)(HSTRING*)) {
  unique_hstring text;
  if (const HRESULT hr = (object->*getter)(text.put()); FAILED(hr)) return windows_error_of(hr);
  return hstring_to_utf8(text.get());
}

// A missing list means no genres, and an entry that cannot be read is skipped, so the result may
// be shorter than the list's size. Only a failing size read is an error, which then fails the
// whole media record.
Result<std::vector<std::string>> read_genres(platform::MediaProperties* properties) {
  std::vector<std::string> genres;
  com_ptr<platform::GenreList> list;
  if (const HRESULT hr = properties->get_Genres(list.put()); FAILED(hr) || !list) {
    drop_failure(hr);
    return genres;
  }
  unsigned size = 0;
  if (const HRESULT hr = list->get_Size(&size); FAILED(hr)) return windows_error_of(hr);
  genres.reserve(size);
  for (unsigned index = 0; index < size; ++index) {
    unique_hstring genre;
    if (const HRESULT hr = list->GetAt(index, genre.put()); FAILED(hr)) {
      drop_failure(hr);
      continue;
    }
    genres.push_back(hstring_to_utf8(genre.get()));
  }
  return genres;
}

Result<std::uint32_t> read_count(platform::MediaProperties* properties,
                                 HRESULT (STDMETHODCALLTYPE platform::MediaProperties::*getter)(INT32*)) {
  INT32 count = 0;
  if (const HRESULT hr = (properties->*getter)(&count); FAILED(hr)) return windows_error_of(hr);
  return clamp_count(count);
}

// Each failure on the way gives nullopt instead of an error, so a session without a usable
// thumbnail is still reported.
std::optional<ThumbnailBytes> read_thumbnail_of(platform::MediaProperties* properties) {
  com_ptr<platform::streams::IRandomAccessStreamReference> reference;
  if (const HRESULT hr = properties->get_Thumbnail(reference.put()); FAILED(hr) || !reference) {
    drop_failure(hr);
    return std::nullopt;
  }
  auto stream = open_thumbnail_stream(std::move(reference));
  if (!stream) return std::nullopt;
  return read_thumbnail(std::move(stream));
}

// Starting the operation and waiting for it can both fail; either gives null and the cause is not
// passed on. Callers learn only that there are no properties.
com_ptr<platform::MediaProperties> obtain_media_properties(platform::Session* session) {
  com_ptr<platform::MediaPropertiesOperation> operation;
  if (const HRESULT hr = session->TryGetMediaPropertiesAsync(operation.put()); FAILED(hr) || !operation) {
    drop_failure(hr);
    return nullptr;
  }
  auto properties = platform::wait_for_operation(std::move(operation));
  if (!properties) return nullptr;
  return properties.take_value();
}

Result<MediaSnapshot> read_media_properties(platform::MediaProperties* properties) {
  using Properties = platform::MediaProperties;
  MediaSnapshot media;
  struct TextField {
    std::string MediaSnapshot::*field;
    HRESULT (STDMETHODCALLTYPE Properties::*getter)(HSTRING*);
  };
  // Pairs each record field with the getter that fills it. The loop stops at the first getter that
  // fails, so a new required text needs only a row here.
  static constexpr TextField kTextFields[] = {
      {&MediaSnapshot::title, &Properties::get_Title},
      {&MediaSnapshot::artist, &Properties::get_Artist},
      {&MediaSnapshot::albumTitle, &Properties::get_AlbumTitle},
      {&MediaSnapshot::albumArtist, &Properties::get_AlbumArtist},
  };
  for (const TextField& text_field : kTextFields) {
    auto text = read_text(properties, text_field.getter);
    if (!text) return text.take_error();
    media.*text_field.field = text.take_value();
  }

  auto genres = read_genres(properties);
  if (!genres) return genres.take_error();
  media.genres = genres.take_value();

  auto album_track_count = read_count(properties, &Properties::get_AlbumTrackCount);
  if (!album_track_count) return album_track_count.take_error();
  media.albumTrackCount = album_track_count.value();
  auto track_number = read_count(properties, &Properties::get_TrackNumber);
  if (!track_number) return track_number.take_error();
  media.trackNumber = track_number.value();

  media.thumbnail = read_thumbnail_of(properties);
  return media;
}

std::uint8_t read_playback_type(platform::PlaybackInfo* info) {
  com_ptr<platform::PlaybackTypeReference> type;
  if (const HRESULT hr = info->get_PlaybackType(type.put()); FAILED(hr) || !type) {
    drop_failure(hr);
    return 0;
  }
  ::ABI::Windows::Media::MediaPlaybackType value{};
  if (const HRESULT hr = type->get_Value(&value); FAILED(hr)) {
    drop_failure(hr);
    return 0;
  }
  const auto code = static_cast<std::uint32_t>(value);
  // Types outside 0 to 3 become 0, the same value as an unreadable type. A negative value is
  // caught too, since the unsigned cast makes it large.
  return code < 4 ? static_cast<std::uint8_t>(code) : 0;
}

double now_as_unix_milliseconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  // The high word is widened before the shift, because a 32-bit value cannot be shifted by 32.
  // High 1 and low 5 give 4294967301.
  return filetime_to_unix_milliseconds((static_cast<UINT64>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

}  // namespace

double filetime_to_unix_milliseconds(UINT64 file_time) {
  // Checked before the subtraction, which is unsigned and would wrap to a huge number for earlier
  // times.
  if (file_time < kUnixEpochAsFileTime) return 0;
  // A time 12,345,678 units after the epoch gives 1234 ms. Even the largest UINT64 leaves a
  // quotient below 2^53, so the double below holds it exactly.
  const UINT64 whole_milliseconds = (file_time - kUnixEpochAsFileTime) / 10000;  // the remainder is dropped
  return static_cast<double>(whole_milliseconds);
}

Result<std::optional<MediaSnapshot>> read_media(platform::Session* session) {
  com_ptr<platform::MediaProperties> properties = obtain_media_properties(session);
  if (!properties) return std::optional<MediaSnapshot>();
  auto media = read_media_properties(properties.get());
  if (!media) return media.take_error();
  return std::optional<MediaSnapshot>(media.take_value());
}

Result<PlaybackSnapshot> read_playback(platform::Session* session) {
  com_ptr<platform::PlaybackInfo> info;
  if (const HRESULT hr = session->GetPlaybackInfo(info.put()); FAILED(hr)) return windows_error_of(hr);
  // A call may succeed and still give no object. That is returned as an error here, since there is
  // no status to read.
  if (!info) return windows_error_record(platform::failure_without_info(S_OK));
  ::ABI::Windows::Media::Control::GlobalSystemMediaTransportControlsSessionPlaybackStatus status{};
  if (const HRESULT hr = info->get_PlaybackStatus(&status); FAILED(hr)) return windows_error_of(hr);
  PlaybackSnapshot playback;
  const auto code = static_cast<std::uint32_t>(status);
  // Codes 0 to 5 are kept and others become 0, so 6 is stored as 0. Unlike the type below, a
  // status that cannot be read at all is an error.
  playback.playbackStatus = code < 6 ? static_cast<std::uint8_t>(code) : 0;
  playback.playbackType = read_playback_type(info.get());
  return playback;
}

Result<TimelineSnapshot> read_timeline(platform::Session* session) {
  com_ptr<platform::TimelineProperties> timeline;
  if (const HRESULT hr = session->GetTimelineProperties(timeline.put()); FAILED(hr)) return windows_error_of(hr);
  if (!timeline) return windows_error_record(platform::failure_without_info(S_OK));
  platform::wf::TimeSpan position{};
  platform::wf::TimeSpan end_time{};
  if (const HRESULT hr = timeline->get_Position(&position); FAILED(hr)) return windows_error_of(hr);
  if (const HRESULT hr = timeline->get_EndTime(&end_time); FAILED(hr)) return windows_error_of(hr);
  // Dividing as doubles keeps fractions of a second: 1,835,000,000 units become 183.5.
  return TimelineSnapshot{static_cast<double>(position.Duration) / kHundredNanosecondsPerSecond,
                          static_cast<double>(end_time.Duration) / kHundredNanosecondsPerSecond};
}

std::optional<std::string> read_source_app_id(platform::Session* session) {
  unique_hstring id;
  if (const HRESULT hr = session->get_SourceAppUserModelId(id.put()); FAILED(hr)) {
    drop_failure(hr);
    return std::nullopt;
  }
  return hstring_to_utf8(id.get());
}

Result<std::optional<SessionSnapshot>> build_session_snapshot(platform::Session* session) {
  std::optional<std::string> id = read_source_app_id(session);
  if (!id) return std::optional<SessionSnapshot>();
  SessionSnapshot snapshot;
  snapshot.sourceAppId = std::move(*id);

  auto media = read_media(session);
  if (!media) return media.take_error();
  // read_media reports unobtainable properties as an empty optional, not an error. Here that
  // becomes an error, because a session record needs its media part.
  if (!media.value()) return generic_failure("Failed to get media properties");
  snapshot.media = std::move(*media.value());

  auto playback = read_playback(session);
  if (!playback) return playback.take_error();
  snapshot.playback = playback.value();

  auto timeline = read_timeline(session);
  if (!timeline) return timeline.take_error();
  snapshot.timeline = timeline.value();

  // Taken after the blocking reads, so the stamp marks when the record was complete, not when
  // reading began.
  snapshot.lastUpdatedTime = now_as_unix_milliseconds();
  return std::optional<SessionSnapshot>(std::move(snapshot));
}

}  // namespace velmora
