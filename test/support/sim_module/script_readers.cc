/*
 * Builds the simulator's records from JavaScript objects, field by field, through a JsReader that
 * the whole call shares. Each record reader first accepts an object or an absent value, then reads
 * its fields; an absent object simply yields the fallbacks, except where a field is required. Bad
 * input does not stop the reading: the reader keeps the first error and a record comes back partly
 * filled. Callers must therefore check reader.ok() before they hand a record to the simulator.
 */
#include "script_readers.h"

#include <string_view>

namespace velmora::sim_module {
namespace {

sim::ThumbnailSpec read_thumbnail(JsReader& reader, napi_value media) {
  sim::ThumbnailSpec thumbnail;
  // Null and undefined both mean no thumbnail, while an empty Buffer is a thumbnail that is
  // present with zero bytes.
  if (std::optional<napi_value> value = reader.property(media, "thumbnail"); value && !reader.is_absent(*value)) {
    thumbnail.present = true;
    thumbnail.bytes = reader.bytes(*value, "media.thumbnail");
  }
  thumbnail.firstReadLimit = reader.field(media, "firstReadLimit", 0u, &JsReader::uint32);
  thumbnail.freshResultBuffer = reader.field(media, "freshResultBuffer", false, &JsReader::boolean);
  return thumbnail;
}

std::vector<Text> read_genres(JsReader& reader, napi_value media) {
  std::vector<Text> genres;
  const std::optional<napi_value> value = reader.property(media, "genres");
  // Omitted genres give an empty list, but null is refused by elements() as not an array. Single
  // entries may be null: ['Rock', null] gives two entries, the second without text.
  if (!value) return genres;
  for (napi_value genre : reader.elements(*value, "media.genres")) {
    genres.push_back(reader.text_or_null(genre, "each of media.genres"));
  }
  return genres;
}

sim::MediaSpec read_media(JsReader& reader, napi_value layout) {
  sim::MediaSpec media;
  // An omitted object becomes a null handle, which JsReader treats as undefined. The reads below
  // then all take their fallbacks, so a layout without `media` still gives media with `available`
  // true.
  const napi_value value = reader.property(layout, "media").value_or(nullptr);
  if (!reader.is_object_or_absent(value, "media")) return media;
  media.available = reader.field(value, "available", true, &JsReader::boolean);
  // field() falls back only on undefined; null reaches text_or_null, which turns it into an empty
  // Text. Omitted and null titles thus end up the same, whereas null for `available` is an error.
  media.title = reader.field(value, "title", Text{}, &JsReader::text_or_null);
  media.artist = reader.field(value, "artist", Text{}, &JsReader::text_or_null);
  media.albumTitle = reader.field(value, "albumTitle", Text{}, &JsReader::text_or_null);
  media.albumArtist = reader.field(value, "albumArtist", Text{}, &JsReader::text_or_null);
  media.genres = read_genres(reader, value);
  media.genresNull = reader.field(value, "genresNull", false, &JsReader::boolean);
  media.albumTrackCount = reader.field(value, "albumTrackCount", 0, &JsReader::int32);
  media.trackNumber = reader.field(value, "trackNumber", 0, &JsReader::int32);
  media.thumbnail = read_thumbnail(reader, value);
  return media;
}

sim::PlaybackSpec read_playback(JsReader& reader, napi_value layout) {
  sim::PlaybackSpec playback;
  const napi_value value = reader.property(layout, "playback").value_or(nullptr);
  if (!reader.is_object_or_absent(value, "playback")) return playback;
  playback.status = reader.field(value, "status", playback.status, &JsReader::int32);
  // Three cases: an omitted type leaves the record's own defaults, null marks the type as not
  // present, and a number marks it present and stores it.
  if (std::optional<napi_value> type = reader.property(value, "type")) {
    playback.typePresent = !reader.is_absent(*type);
    if (playback.typePresent) playback.type = reader.int32(*type, "playback.type");
  }
  return playback;
}

sim::TimelineSpec read_timeline(JsReader& reader, napi_value layout) {
  sim::TimelineSpec timeline;
  const napi_value value = reader.property(layout, "timeline").value_or(nullptr);
  if (!reader.is_object_or_absent(value, "timeline")) return timeline;
  // The fallback's type decides what field() returns, so it must be a 64-bit zero. With a plain 0
  // the result would pass through int, and 3000000000 would come out as -1294967296.
  timeline.startTime = reader.field(value, "startTime", std::int64_t{0}, &JsReader::int64);
  timeline.position = reader.field(value, "position", std::int64_t{0}, &JsReader::int64);
  timeline.endTime = reader.field(value, "endTime", std::int64_t{0}, &JsReader::int64);
  return timeline;
}

// An optional session: undefined or null for any session.
std::optional<sim::SessionKey> read_optional_session(JsReader& reader, napi_value object) {
  // The key is not looked up in the world, unlike in read_session_key, so a fault, script or raise
  // may name a session that does not exist at the time of the call.
  const std::optional<napi_value> value = reader.property(object, "session");
  if (!value || reader.is_absent(*value)) return std::nullopt;
  return reader.int32(*value, "session");
}

std::string read_operation(JsReader& reader, napi_value object) {
  const std::optional<napi_value> value = reader.property(object, "operation");
  // An absent parent object also ends here, so calling with no argument reports the missing
  // operation. If an error is already kept, property() gives nullopt too, and this fail() changes
  // nothing.
  if (!value) {
    reader.fail("operation is required");
    return {};
  }
  return reader.utf8(*value, "operation");
}

// Matching is exact and case-sensitive. An unknown name gives nullopt so that the caller can word
// the error; a new mode needs a line here and a place in that message.
std::optional<sim::Completion> completion_named(std::string_view name) {
  if (name == "immediate") return sim::Completion::Immediate;
  if (name == "delayed") return sim::Completion::Delayed;
  if (name == "duringPutCompleted") return sim::Completion::DuringPutCompleted;
  if (name == "canceled") return sim::Completion::Canceled;
  if (name == "error") return sim::Completion::Error;
  if (name == "nullResult") return sim::Completion::NullResult;
  return std::nullopt;
}

std::optional<sim::Event> event_named(std::string_view name) {
  if (name == "SessionsChanged") return sim::Event::SessionsChanged;
  if (name == "CurrentSessionChanged") return sim::Event::CurrentSessionChanged;
  if (name == "MediaPropertiesChanged") return sim::Event::MediaPropertiesChanged;
  if (name == "PlaybackInfoChanged") return sim::Event::PlaybackInfoChanged;
  if (name == "TimelinePropertiesChanged") return sim::Event::TimelinePropertiesChanged;
  return std::nullopt;
}

}  // namespace

sim::SessionSpec read_session_spec(JsReader& reader, napi_value layout) {
  sim::SessionSpec session;
  // An absent layout is accepted and gives a session made of fallbacks only. The parts below are
  // read in a fixed order, which decides which of several bad fields is reported.
  if (!reader.is_object_or_absent(layout, "the session layout")) return session;
  session.sourceAppId = reader.field(layout, "sourceAppId", Text{}, &JsReader::text_or_null);
  session.media = read_media(reader, layout);
  session.playback = read_playback(reader, layout);
  session.timeline = read_timeline(reader, layout);
  return session;
}

sim::Fault read_fault(JsReader& reader, napi_value object) {
  sim::Fault fault;
  if (!reader.is_object_or_absent(object, "the fault")) return fault;
  fault.operation = read_operation(reader, object);
  fault.session = read_optional_session(reader, object);
  // Assigned only when a number is given, so an index of 0 stays distinct from no index. Null is
  // tested here because property() filters out undefined alone; `detailsCode` below works the same
  // way.
  if (std::optional<napi_value> index = reader.property(object, "index"); index && !reader.is_absent(*index)) {
    fault.index = reader.uint32(*index, "index");
  }
  fault.callIndex = reader.field(object, "callIndex", -1, &JsReader::int32);
  // An omitted code keeps the value the record was constructed with, so that default is defined in
  // one place.
  fault.code = reader.field(object, "code", fault.code, &JsReader::code);
  fault.returnNull = reader.field(object, "returnNull", false, &JsReader::boolean);
  fault.errorInfo = reader.field(object, "errorInfo", false, &JsReader::boolean);
  fault.description = reader.field(object, "description", std::u16string(), &JsReader::text);
  fault.restrictedDescription = reader.field(object, "restrictedDescription", std::u16string(), &JsReader::text);
  if (std::optional<napi_value> code = reader.property(object, "detailsCode"); code && !reader.is_absent(*code)) {
    fault.detailsCode = reader.code(*code, "detailsCode");
  }
  fault.detailsFail = reader.field(object, "detailsFail", false, &JsReader::boolean);
  return fault;
}

sim::AsyncScript read_async_script(JsReader& reader, napi_value object) {
  sim::AsyncScript script;
  if (!reader.is_object_or_absent(object, "the async script")) return script;
  script.operation = read_operation(reader, object);
  script.session = read_optional_session(reader, object);
  const std::string mode = reader.field(object, "mode", std::string("immediate"), &JsReader::utf8);
  // An omitted mode reads as "immediate" and matches. A mode of the wrong type reads as an empty
  // string and fails to match, but the type error kept earlier is the one reported.
  if (std::optional<sim::Completion> completion = completion_named(mode)) {
    script.mode = *completion;
  } else {
    reader.fail("mode must be 'immediate', 'delayed', 'duringPutCompleted', 'canceled', 'error' or 'nullResult'");
  }
  script.delayMs = reader.field(object, "delayMs", 0, &JsReader::int32);
  if (std::optional<napi_value> code = reader.property(object, "errorCode"); code && !reader.is_absent(*code)) {
    script.errorCode = reader.code(*code, "errorCode");
  }
  return script;
}

sim::Raise read_raise(JsReader& reader, napi_value object) {
  sim::Raise raise;
  if (!reader.is_object_or_absent(object, "the raise")) return raise;
  const std::optional<napi_value> name = reader.property(object, "event");
  if (!name) {
    reader.fail("event is required");
    return raise;
  }
  if (std::optional<sim::Event> event = event_named(reader.utf8(*name, "event"))) {
    raise.event = *event;
  } else {
    reader.fail("event must be the name of one of the five events");
  }
  raise.session = read_optional_session(reader, object);
  raise.threads = reader.field(object, "threads", 1, &JsReader::int32);
  raise.perThread = reader.field(object, "perThread", 1, &JsReader::int32);
  raise.intervalMs = reader.field(object, "intervalMs", 0, &JsReader::int32);
  // Zero passes for each of the three; only negative numbers are refused. The check runs after the
  // reads, so it sees the fallbacks 1, 1 and 0 for omitted fields.
  if (raise.threads < 0 || raise.perThread < 0 || raise.intervalMs < 0) {
    reader.fail("threads, perThread and intervalMs must not be negative");
  }
  return raise;
}

sim::SessionKey read_session_key(JsReader& reader, napi_value key, const char* what) {
  const sim::SessionKey session = reader.int32(key, what);
  // A failed read yields key 0, which could be mistaken for a real key, so ok() is tested before
  // the world is asked. The returned key means something only while the reader is ok.
  if (reader.ok() && !sim::has_session(session)) reader.fail(std::string(what) + " is not a session of the world");
  return session;
}

}  // namespace velmora::sim_module
