// Reading a session into records: the failure rules of every read, the conversions of values, and the
// thumbnail reader.
#include <numeric>

#include "sim_fixture.h"
#include "utils/session_builder.h"

namespace velmora::testing {
namespace {

constexpr const char* kNoRecord = "<no record>";

// Builds the snapshot of the first listed session; "<no record>", the error's reason, or "" for a record.
std::string outcome_of(const Result<std::optional<SessionSnapshot>>& built) {
  // The error comes first, and value() is asked only of a result that is ok. An ok result may
  // still hold no record, which is a different outcome from an error.
  if (!built.ok()) return built.error().reason;
  return built.value() ? "" : kNoRecord;
}

class SnapshotBuilder : public SimulatorTest {
 protected:
  // The temporary com_ptr from session_at lives until the end of the full expression, so the raw
  // pointer stays valid for the whole build.
  Result<std::optional<SessionSnapshot>> build_first() { return build_session_snapshot(session_at(0).get()); }

  // For tests that expect a record. A build that fails or gives no record marks the test as failed
  // and returns a default snapshot, so the caller's checks run on without touching an empty
  // optional. ASSERT macros cannot be used here because they need a function returning void.
  SessionSnapshot build_record() {
    auto built = build_first();
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().reason);
    EXPECT_TRUE(built.ok() && built.value());
    return built.ok() && built.value() ? std::move(*built.value()) : SessionSnapshot{};
  }
};

struct ReadFault {
  const char* operation;
  // True makes the call succeed but hand out null; false makes it fail with the fault's code.
  bool return_null;
  const char* expected;  // the outcome of build_session_snapshot
};

// Test names print the case, not its bytes (whose padding is uninitialized).
void PrintTo(const ReadFault& c, std::ostream* out) { *out << c.operation << (c.return_null ? " null" : " fails"); }

// The fixture already derives from testing::Test through SimulatorTest, so the parameter comes in
// through WithParamInterface; TestWithParam would bring a second Test base.
class SnapshotReadFault : public SnapshotBuilder, public ::testing::WithParamInterface<ReadFault> {};

// Each case puts one fault into an otherwise complete session, so the outcome shows the rule of
// that single read.
TEST_P(SnapshotReadFault, FollowsTheFailureRuleOfThatRead) {
  sim::add_session(playing(u"app.one"));
  sim::Fault fault;
  fault.operation = GetParam().operation;
  fault.code = E_ACCESSDENIED;
  fault.returnNull = GetParam().return_null;
  sim::add_fault(fault);
  EXPECT_EQ(outcome_of(build_first()), GetParam().expected);
}

// The text for E_ACCESSDENIED, the code that the test puts into each fault.
constexpr const char* kDenied = "Access is denied. (0x80070005)";
// A call that succeeds but hands out null has only S_OK to report, so the build fails with the
// text of success.
constexpr const char* kNullResult = "The operation completed successfully. (0x00000000)";
// A fixed text: when the media properties cannot be fetched, the code of the failure does not
// reach the caller.
constexpr const char* kNoMedia = "Failed to get media properties";

// Four rules meet here. An unreadable id gives no record, and properties that cannot be fetched
// give the fixed text. A required value that fails gives its Windows text. Genres, thumbnail and
// playback type are optional, so their loss still gives a record. The genre list is split: failing
// to get the list is tolerated, but failing to get its size is an error.
INSTANTIATE_TEST_SUITE_P(
    Reads, SnapshotReadFault,
    ::testing::Values(
        ReadFault{"Session.get_SourceAppUserModelId", false, kNoRecord},
        ReadFault{"Session.TryGetMediaPropertiesAsync", false, kNoMedia},
        ReadFault{"Session.TryGetMediaPropertiesAsync", true, kNoMedia},
        ReadFault{"MediaPropertiesOperation.GetResults", false, kNoMedia},
        ReadFault{"MediaPropertiesOperation.GetResults", true, kNoMedia},
        ReadFault{"MediaProperties.get_Title", false, kDenied}, ReadFault{"MediaProperties.get_Artist", false, kDenied},
        ReadFault{"MediaProperties.get_AlbumTitle", false, kDenied},
        ReadFault{"MediaProperties.get_AlbumArtist", false, kDenied},
        ReadFault{"MediaProperties.get_AlbumTrackCount", false, kDenied},
        ReadFault{"MediaProperties.get_TrackNumber", false, kDenied}, ReadFault{"GenreList.get_Size", false, kDenied},
        ReadFault{"MediaProperties.get_Genres", false, ""}, ReadFault{"MediaProperties.get_Genres", true, ""},
        ReadFault{"MediaProperties.get_Thumbnail", false, ""}, ReadFault{"Session.GetPlaybackInfo", false, kDenied},
        ReadFault{"Session.GetPlaybackInfo", true, kNullResult},
        ReadFault{"PlaybackInfo.get_PlaybackStatus", false, kDenied},
        ReadFault{"PlaybackInfo.get_PlaybackType", false, ""}, ReadFault{"PlaybackInfo.get_PlaybackType", true, ""},
        ReadFault{"PlaybackTypeReference.get_Value", false, ""},
        ReadFault{"Session.GetTimelineProperties", false, kDenied},
        ReadFault{"Session.GetTimelineProperties", true, kNullResult},
        ReadFault{"TimelineProperties.get_Position", false, kDenied},
        ReadFault{"TimelineProperties.get_EndTime", false, kDenied}),
    [](const auto& info) {
      // The suffix keeps the two cases of one operation apart, since test names in a suite must be
      // unique.
      std::string name = std::string(info.param.operation) + (info.param.return_null ? "Null" : "Fails");
      // GoogleTest accepts no dots in parameter names and advises against underscores.
      // "GenreList.get_Size" failing becomes "GenreListXgetXSizeFails".
      for (char& c : name)
        if (c == '.' || c == '_') c = 'X';
      return name;
    });

TEST_F(SnapshotBuilder, AnUnreadableIdReadsNothingElse) {
  sim::add_session(playing(u"app.one"));
  sim::add_fault({.operation = "Session.get_SourceAppUserModelId"});
  EXPECT_EQ(outcome_of(build_first()), kNoRecord);
  // The id is read before anything else, and without it the media properties are not even
  // requested.
  EXPECT_EQ(sim::counter("calls.Session.TryGetMediaPropertiesAsync"), 0);
}

TEST_F(SnapshotBuilder, AMediaFailureStopsBeforePlaybackAndTimeline) {
  sim::add_session(playing(u"app.one"));
  // The title is read before the artist, and media before playback and timeline, so a failing
  // title must leave the other three counters at 0. Moving a read ahead of the title would break
  // this test.
  sim::add_fault({.operation = "MediaProperties.get_Title"});
  EXPECT_FALSE(build_first().ok());
  EXPECT_EQ(sim::counter("calls.MediaProperties.get_Artist"), 0);
  EXPECT_EQ(sim::counter("calls.Session.GetPlaybackInfo"), 0);
  EXPECT_EQ(sim::counter("calls.Session.GetTimelineProperties"), 0);
}

// The same absence has two meanings. read_media reports it as success with an empty optional, and
// build_session_snapshot turns that into the error "Failed to get media properties".
TEST_F(SnapshotBuilder, MediaAloneGivesNoRecordWhenThePropertiesAreMissing) {
  auto layout = playing(u"app.one");
  layout.media.available = false;
  sim::add_session(layout);
  auto media = read_media(session_at(0).get());
  ASSERT_TRUE(media.ok());
  EXPECT_FALSE(media.value().has_value());
  EXPECT_EQ(outcome_of(build_first()), kNoMedia);
}

TEST_F(SnapshotBuilder, ReadsEveryFieldInOrder) {
  sim::add_session(playing(u"app.one"));
  // The expected values are those of playing() in the fixture. Status 4 and type 1 pass through as
  // numbers, while counts and texts change only their type.
  SessionSnapshot snapshot = build_record();
  EXPECT_EQ(snapshot.sourceAppId, "app.one");
  EXPECT_EQ(snapshot.media.title, "Song");
  EXPECT_EQ(snapshot.media.artist, "Artist");
  EXPECT_EQ(snapshot.media.albumTitle, "Album");
  EXPECT_EQ(snapshot.media.albumArtist, "Album Artist");
  EXPECT_EQ(snapshot.media.genres, std::vector<std::string>{"Pop"});
  EXPECT_EQ(snapshot.media.albumTrackCount, 12u);
  EXPECT_EQ(snapshot.media.trackNumber, 3u);
  EXPECT_FALSE(snapshot.media.thumbnail.has_value());
  EXPECT_EQ(snapshot.playback.playbackStatus, 4);
  EXPECT_EQ(snapshot.playback.playbackType, 1);
  // Timeline values are ticks of 100 ns and become seconds: 15,000,000 / 10,000,000 = 1.5, and an
  // end time of 2,000,000,000 gives 200.
  EXPECT_DOUBLE_EQ(snapshot.timeline.position, 1.5);
  EXPECT_DOUBLE_EQ(snapshot.timeline.duration, 200.0);
}

TEST_F(SnapshotBuilder, AFailingGenreIsLeftOutAndTheOthersKeepTheirOrder) {
  auto layout = playing(u"app.one");
  layout.media.genres = {u"Rock", u"Jazz", u"Folk"};
  sim::add_session(layout);
  // The index counts from zero, so only "Jazz" fails. It leaves no empty entry behind, and one bad
  // genre does not cost the whole list.
  sim::add_fault({.operation = "GenreList.GetAt", .index = 1u});
  EXPECT_EQ(build_record().media.genres, (std::vector<std::string>{"Rock", "Folk"}));
}

// The Windows Runtime represents an empty string as a null HSTRING, so null is a valid value here
// and not a failure. An empty id therefore still gives a record, unlike an id that cannot be read.
TEST_F(SnapshotBuilder, NullAndEmptyStringsGiveEmptyTexts) {
  auto layout = playing(u"");
  layout.media.title = std::nullopt;
  layout.media.artist = u"";
  // Both genres were read successfully, so both stay as empty entries; only a failing read drops
  // one.
  layout.media.genres = {std::nullopt, u""};
  sim::add_session(layout);
  SessionSnapshot snapshot = build_record();
  EXPECT_EQ(snapshot.sourceAppId, "");
  EXPECT_EQ(snapshot.media.title, "");
  EXPECT_EQ(snapshot.media.artist, "");
  EXPECT_EQ(snapshot.media.genres, (std::vector<std::string>{"", ""}));
}

TEST_F(SnapshotBuilder, UnpairedSurrogatesBecomeReplacementCharacters) {
  // The id holds a high surrogate followed by "x" and the title starts with a lone low surrogate.
  // Each becomes U+FFFD, in UTF-8 the bytes EF BF BD, and the characters beside them are kept.
  auto layout =
      playing(std::u16string(u"app") + char16_t(0xD800) + u"x", std::u16string(1, char16_t(0xDC00)) + u"Song");
  sim::add_session(layout);
  SessionSnapshot snapshot = build_record();
  EXPECT_EQ(snapshot.sourceAppId, "app\xEF\xBF\xBDx");
  EXPECT_EQ(snapshot.media.title, "\xEF\xBF\xBDSong");
}

struct ValueCase {
  const char* name;
  // Both members are plain function pointers, which is why the lambdas in the table capture
  // nothing. adjust gets its own copy of the spec, changes the field under test and returns it.
  sim::SessionSpec (*adjust)(sim::SessionSpec);
  void (*check)(const SessionSnapshot&);
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class SnapshotValue : public SnapshotBuilder, public ::testing::WithParamInterface<ValueCase> {};

// Every case starts from the complete session of playing(), so only the adjusted field can cause a
// difference.
TEST_P(SnapshotValue, IsConvertedOnce) {
  sim::add_session(GetParam().adjust(playing(u"app.one")));
  GetParam().check(build_record());
}

INSTANTIATE_TEST_SUITE_P(
    Values, SnapshotValue,
    ::testing::Values(ValueCase{"NegativeCountsBecomeZero",
                                [](sim::SessionSpec s) {
                                  // Negative counts are raised to zero before they become
                                  // unsigned; a plain cast would turn -1 into 4294967295.
                                  s.media.albumTrackCount = -1;
                                  s.media.trackNumber = INT32_MIN;
                                  return s;
                                },
                                [](const SessionSnapshot& r) {
                                  EXPECT_EQ(r.media.albumTrackCount, 0u);
                                  EXPECT_EQ(r.media.trackNumber, 0u);
                                }},
                      ValueCase{"LargestCountStays",
                                [](sim::SessionSpec s) {
                                  // The top of the signed range must come through unchanged, so
                                  // the limit applies only below zero.
                                  s.media.trackNumber = INT32_MAX;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.media.trackNumber, 2147483647u); }},
                      ValueCase{"StatusSixIsZero",
                                [](sim::SessionSpec s) {
                                  // Six lies just above the accepted range: five stays, as a later
                                  // case shows, and six falls back to 0.
                                  s.playback.status = 6;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackStatus, 0); }},
                      ValueCase{"StatusMinusOneIsZero",
                                [](sim::SessionSpec s) {
                                  // Below the range the fallback is the same 0, so a negative
                                  // status never reaches the record.
                                  s.playback.status = -1;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackStatus, 0); }},
                      ValueCase{"StatusFiveStays",
                                [](sim::SessionSpec s) {
                                  s.playback.status = 5;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackStatus, 5); }},
                      ValueCase{"TypeFourIsZero",
                                [](sim::SessionSpec s) {
                                  // Playback types have a shorter range than statuses: three is
                                  // kept and four becomes 0.
                                  s.playback.type = 4;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackType, 0); }},
                      ValueCase{"TypeMinusOneIsZero",
                                [](sim::SessionSpec s) {
                                  s.playback.type = -1;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackType, 0); }},
                      ValueCase{"AbsentTypeIsZero",
                                [](sim::SessionSpec s) {
                                  // A session without a type gives the same 0 as one with a type
                                  // out of range, so the record does not tell the two apart.
                                  s.playback.typePresent = false;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackType, 0); }},
                      ValueCase{"TypeThreeStays",
                                [](sim::SessionSpec s) {
                                  s.playback.type = 3;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.playback.playbackType, 3); }},
                      ValueCase{"EndTimeZeroIgnoresStartTime",
                                [](sim::SessionSpec s) {
                                  // The start lies at 5 seconds and the end at 0. Subtracting the
                                  // start would give -5; the expected 0 shows that the duration
                                  // comes from the end time alone.
                                  s.timeline.startTime = 50'000'000;
                                  s.timeline.endTime = 0;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_EQ(r.timeline.duration, 0.0); }},
                      ValueCase{"NegativePositionGivesNegativeSeconds",
                                [](sim::SessionSpec s) {
                                  // Unlike the counts, a negative position is not raised to zero:
                                  // -25,000,000 ticks give -2.5 seconds.
                                  s.timeline.position = -25'000'000;
                                  return s;
                                },
                                [](const SessionSnapshot& r) { EXPECT_DOUBLE_EQ(r.timeline.position, -2.5); }},
                      ValueCase{"ExtremeTimesStayDoubles",
                                [](sim::SessionSpec s) {
                                  // The largest tick count gives about 922,337,203,685 seconds,
                                  // far too many for a 32-bit integer but no trouble for a double.
                                  s.timeline.endTime = INT64_MAX;
                                  return s;
                                },
                                [](const SessionSnapshot& r) {
                                  EXPECT_DOUBLE_EQ(r.timeline.duration, static_cast<double>(INT64_MAX) / 1e7);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotBuilder, TheSnapshotTimeIsWholeMillisecondsSince1970) {
  sim::add_session(playing(u"app.one"));
  // The clock is a FILETIME, ticks of 100 ns since 1601, and the large constant is the start of
  // 1970 on that scale. 12,345,000 ticks are 1234.5 milliseconds, of which the fraction is
  // dropped.
  sim::set_clock(116444736000000000LL + 12'345'000);  // 1970-01-01 00:00:01.2345
  EXPECT_EQ(build_record().lastUpdatedTime, 1234.0);
  // One tick before 1970 must give 0, not a negative time.
  sim::set_clock(116444736000000000LL - 1);
  EXPECT_EQ(build_record().lastUpdatedTime, 0.0);
  // Zero is the year 1601, far more than a fraction of a millisecond before 1970, so the 0 here
  // comes from a lower limit and not from rounding.
  EXPECT_EQ(filetime_to_unix_milliseconds(0), 0.0);
}

// Thumbnails.

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Multiples of 7 alone would repeat every 256 bytes. Adding i / 251 breaks that period, so a
  // block that is shifted or read twice shows up: byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF
  // = 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class Thumbnail : public SnapshotBuilder {
 protected:
  // A first_read_limit of 0 sets no limit; any other value caps what the first read delivers. The
  // session is added here, so call this once, before building.
  void with_thumbnail(std::vector<std::uint8_t> bytes, std::uint32_t first_read_limit = 0) {
    auto layout = playing(u"app.one");
    layout.media.thumbnail.present = true;
    layout.media.thumbnail.bytes = std::move(bytes);
    layout.media.thumbnail.firstReadLimit = first_read_limit;
    sim::add_session(layout);
  }
  std::vector<std::uint8_t> read_bytes() {
    SessionSnapshot snapshot = build_record();
    // An absent thumbnail looks like an empty one here, so tests about absence check has_value()
    // on the record instead.
    if (!snapshot.media.thumbnail) return {};
    const ThumbnailBytes& bytes = *snapshot.media.thumbnail;
    // The bytes are copied because the block belongs to the local snapshot and may go with it.
    return {bytes.data(), bytes.data() + bytes.size()};
  }
};

TEST_F(Thumbnail, SmallImagesArriveByteForByte) {
  with_thumbnail(pattern(1000));
  EXPECT_EQ(read_bytes(), pattern(1000));
}

TEST_F(Thumbnail, LargeImagesAreCutAfterTheReadLimit) {
  with_thumbnail(pattern(2'000'000));
  std::vector<std::uint8_t> expected = pattern(2'000'000);
  expected.resize(1048576);
  EXPECT_EQ(read_bytes(), expected);
  // One read and no loop: 1,048,576 of the 2,000,000 bytes arrive, and the other 951,424 are never
  // asked for.
  EXPECT_EQ(sim::counter("calls.InputStream.ReadAsync"), 1);
}

// A read may deliver less than was asked for. The 100 bytes that came are kept as the thumbnail,
// with neither a second read for the other 900 nor a failure.
TEST_F(Thumbnail, AShortFirstReadIsAllThereIs) {
  with_thumbnail(pattern(1000), 100);
  std::vector<std::uint8_t> expected = pattern(100);
  EXPECT_EQ(read_bytes(), expected);
}

TEST_F(Thumbnail, AnEmptyImageGivesNoThumbnail) {
  with_thumbnail({});
  // A read of zero bytes counts as no thumbnail, so a thumbnail in a record always has content.
  EXPECT_FALSE(build_record().media.thumbnail.has_value());
}

TEST_F(Thumbnail, TwoSnapshotsReadTheImageTwiceIntoTheirOwnBlocks) {
  with_thumbnail(pattern(64));
  SessionSnapshot first = build_record();
  SessionSnapshot second = build_record();
  ASSERT_TRUE(first.media.thumbnail && second.media.thumbnail);
  // Both snapshots are still alive, so their blocks cannot share an address by reuse.
  EXPECT_NE(first.media.thumbnail->data(), second.media.thumbnail->data());
  EXPECT_EQ(sim::counter("calls.StreamReference.OpenReadAsync"), 2);
  // Copying the media record does not copy the image: the copy points to the same block and raises
  // its share count to 2, one for first and one for copy. The block of second is separate and does
  // not count.
  MediaSnapshot copy = first.media;
  EXPECT_EQ(copy.thumbnail->data(), first.media.thumbnail->data());
  EXPECT_EQ(first.media.thumbnail->share_count(), 2u);
}

TEST_F(Thumbnail, WaitsForSlowStreamsOnTheCallingThread) {
  with_thumbnail(pattern(300));
  // The open finishes about 10 ms late, and the read finishes while its completion handler is
  // being set, before the caller could begin to wait. Neither signal may be lost.
  sim::set_async({.operation = "StreamReference.OpenReadAsync", .mode = sim::Completion::Delayed, .delayMs = 10});
  sim::set_async({.operation = "InputStream.ReadAsync", .mode = sim::Completion::DuringPutCompleted});
  EXPECT_EQ(read_bytes(), pattern(300));
  // The total is exact, so an extra event for any operation left in the simulator's default mode
  // would also fail the test.
  EXPECT_EQ(sim::counter("events.created"), 2);
}

struct ThumbnailFault {
  const char* operation;
  bool return_null;
};

void PrintTo(const ThumbnailFault& c, std::ostream* out) {
  *out << c.operation << (c.return_null ? " null" : " fails");
}

class ThumbnailFailure : public Thumbnail, public ::testing::WithParamInterface<ThumbnailFault> {};

// Whatever step fails, the failure ends at the thumbnail: title and playback, read before and
// after it or not, are still there. TearDown adds the leak check, so each early exit must also
// release what it had obtained.
TEST_P(ThumbnailFailure, GivesNoThumbnailAndKeepsTheRest) {
  with_thumbnail(pattern(1000));
  sim::add_fault({.operation = GetParam().operation, .returnNull = GetParam().return_null});
  SessionSnapshot snapshot = build_record();
  EXPECT_FALSE(snapshot.media.thumbnail.has_value());
  EXPECT_EQ(snapshot.media.title, "Song");
  EXPECT_EQ(snapshot.playback.playbackStatus, 4);
}

// The cases follow the path from the reference through open, buffer and read to copying the bytes
// out. For asynchronous steps, a failing call and a failing GetResults are separate cases. A
// get_Thumbnail that fails outright is covered among the read faults above.
INSTANTIATE_TEST_SUITE_P(
    Steps, ThumbnailFailure,
    ::testing::Values(
        ThumbnailFault{"MediaProperties.get_Thumbnail", true}, ThumbnailFault{"StreamReference.OpenReadAsync", false},
        ThumbnailFault{"StreamReference.OpenReadAsync", true}, ThumbnailFault{"OpenStreamOperation.GetResults", false},
        ThumbnailFault{"OpenStreamOperation.GetResults", true}, ThumbnailFault{"BufferFactory.Create", false},
        ThumbnailFault{"BufferFactory.Create", true}, ThumbnailFault{"Buffer.get_Capacity", false},
        ThumbnailFault{"Stream.QueryInterface", false}, ThumbnailFault{"Buffer.QueryInterface", false},
        ThumbnailFault{"InputStream.ReadAsync", false}, ThumbnailFault{"InputStream.ReadAsync", true},
        ThumbnailFault{"ReadOperation.GetResults", false}, ThumbnailFault{"ReadOperation.GetResults", true},
        ThumbnailFault{"Buffer.get_Length", false}, ThumbnailFault{"DataReaderStatics.FromBuffer", false},
        ThumbnailFault{"DataReaderStatics.FromBuffer", true}, ThumbnailFault{"DataReader.ReadBytes", false}),
    [](const auto& info) {
      // The same naming scheme as for the read faults, for the same GoogleTest rules.
      std::string name = std::string(info.param.operation) + (info.param.return_null ? "Null" : "Fails");
      for (char& c : name)
        if (c == '.' || c == '_') c = 'X';
      return name;
    });

TEST_F(Thumbnail, AReadThatEndsInErrorGivesNoThumbnail) {
  with_thumbnail(pattern(1000));
  // Here ReadAsync itself succeeds and hands out an operation, which then ends with the Error
  // status. That is a different path from the call failing at once, so the status must be checked
  // after the wait.
  sim::set_async(
      {.operation = "InputStream.ReadAsync", .mode = sim::Completion::Error, .delayMs = 0, .errorCode = E_FAIL});
  EXPECT_FALSE(build_record().media.thumbnail.has_value());
}

}  // namespace
}  // namespace velmora::testing
