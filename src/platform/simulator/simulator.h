// Scripting interface of the simulated media session world: the provider of the Windows.Media.Control classes
// on builds without the Windows SDK. The product runs over the empty world it starts with; only native tests
// and the test-only JavaScript module call this interface. Every function here may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/win32_types.h"

namespace velmora::sim {

// A Windows string as the world holds it: UTF-16 code units, unpaired surrogates allowed; nullopt is a null
// HSTRING.
using Text = std::optional<std::u16string>;

struct ThumbnailSpec {
  bool present = false;            // false: Thumbnail gives a null reference
  std::vector<std::uint8_t> bytes;  // the stream's content
  std::uint32_t firstReadLimit = 0;  // non-zero: one ReadAsync delivers at most this many bytes
};

struct MediaSpec {
  bool available = true;  // false: TryGetMediaPropertiesAsync succeeds with a null result
  Text title, artist, albumTitle, albumArtist;
  bool genresNull = false;  // Genres gives a null list
  std::vector<Text> genres;
  std::int32_t albumTrackCount = 0;
  std::int32_t trackNumber = 0;
  ThumbnailSpec thumbnail;
};

struct PlaybackSpec {
  std::int32_t status = 4;   // any 32-bit value, in range or not
  bool typePresent = true;   // false: PlaybackType gives a null reference
  std::int32_t type = 1;     // any 32-bit value
};

struct TimelineSpec {
  std::int64_t startTime = 0;  // 100-ns counts
  std::int64_t position = 0;
  std::int64_t endTime = 0;
};

struct SessionSpec {
  Text sourceAppId;
  MediaSpec media;
  PlaybackSpec playback;
  TimelineSpec timeline;
};

// A session's stable handle in the world (ids may repeat, so tests name sessions by key).
using SessionKey = int;

// Returns the world to empty: joins every simulator thread, releases every handler the world holds, forgets
// sessions, faults and scripts, restores the defaults below and zeroes the counters. While the world is in test
// mode (set by the first reset), objects whose count reaches zero stay as inert zombies until the next reset, so
// that an extra Release is counted ("overReleases") instead of touching freed memory.
void reset();

SessionKey add_session(const SessionSpec& spec);  // appended to the manager's list
void update_session(SessionKey key, const SessionSpec& spec);  // objects read afterwards see the new values
void remove_session(SessionKey key);  // leaves the manager's list; the world drops its reference
void set_session_order(const std::vector<SessionKey>& keys);  // the manager's list, in this order (keys may repeat)
void set_current_session(std::optional<SessionKey> key);  // nullopt: GetCurrentSession gives null

// Makes an operation fail, or succeed with a null result. Operations are named "<Object>.<method>", the names
// listed in simulator_operations.md.
struct Fault {
  std::string operation;
  std::optional<SessionKey> session;  // only objects belonging to that session; nullopt: any object
  std::optional<std::uint32_t> index;  // only calls whose index argument is this (GetAt)
  int callIndex = -1;                  // -1: every matching call; n: only the n-th matching call (0-based)
  HRESULT code = E_FAIL;               // for "Win32.CreateEventW": the GetLastError value
  bool returnNull = false;             // succeed with a null result instead of failing
  bool errorInfo = false;              // leave error information on the failing thread
  std::u16string description;
  std::u16string restrictedDescription;
  std::optional<HRESULT> detailsCode;  // the code GetErrorDetails reports; default: `code`
  bool detailsFail = false;            // GetErrorDetails itself fails
};
void add_fault(const Fault& fault);

// How an asynchronous operation completes. Default: Immediate.
enum class Completion {
  Immediate,           // already Completed when Status is first read
  Delayed,             // Started; completes on a simulator thread after delayMs
  DuringPutCompleted,  // Started when Status is read; completes inside put_Completed, handler invoked there
  Canceled,            // ends Canceled; GetResults fails with E_ABORT... or errorCode
  Error,               // ends Error; GetResults fails with errorCode
  NullResult,          // completes; GetResults succeeds with a null result
};
struct AsyncScript {
  std::string operation;  // "ManagerStatics.RequestAsync", "Session.TryGetMediaPropertiesAsync",
                          // "StreamReference.OpenReadAsync" or "InputStream.ReadAsync"
  std::optional<SessionKey> session;
  Completion mode = Completion::Immediate;
  int delayMs = 0;
  HRESULT errorCode = E_FAIL;
};
void set_async(const AsyncScript& script);

// COM, activation and Win32.
void set_mta_joined(bool joined);            // default false: activation gives CO_E_NOTINITIALIZED until
                                             // CoIncrementMTAUsage has been called
void set_library_available(const std::string& dll, bool available);  // "combase.dll", "ole32.dll"; default true
void set_factories_agile(bool agile);        // default true
void set_clock(std::optional<INT64> fileTime);  // nullopt: the real clock

// Raises an event on simulator threads, invoking the handlers registered with add_... as Windows does: each
// invocation holds its own reference to the handler. Returns at once.
enum class Event {
  SessionsChanged,
  CurrentSessionChanged,
  MediaPropertiesChanged,
  PlaybackInfoChanged,
  TimelinePropertiesChanged,
};
struct Raise {
  Event event = Event::SessionsChanged;
  std::optional<SessionKey> session;  // the session for the three session events; nullopt: every session
  int threads = 1;
  int perThread = 1;
  int intervalMs = 0;  // pause between two invocations on one thread
};
void raise(const Raise& raise);
void raise_now(const Raise& raise);  // the same, on the calling thread, returning when done
void wait_for_raises();              // joins every raising thread started so far

// Counters, by name (simulator_operations.md lists them); absent names read 0.
std::int64_t counter(const std::string& name);
std::map<std::string, std::int64_t> counters();

}  // namespace velmora::sim
