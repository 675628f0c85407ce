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
  bool present = false;              // false: Thumbnail gives a null reference
  std::vector<std::uint8_t> bytes;   // the stream's content
  std::uint32_t firstReadLimit = 0;  // non-zero: the first ReadAsync of each opened stream gives at most this many
  bool freshResultBuffer = false;    // ReadAsync leaves the buffer it is given empty and completes with a new one
                                     // holding the bytes, as a stream may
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
  std::int32_t status = 4;  // any 32-bit value, in range or not
  bool typePresent = true;  // false: PlaybackType gives a null reference
  std::int32_t type = 1;    // any 32-bit value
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

// A session's stable handle in the world (ids may repeat, so tests name sessions by key). Keys count from 1
// again after each reset.
using SessionKey = int;

// Returns the world to empty: joins every simulator thread, closes the world's sessions (their handlers are
// released) and releases the handlers of every live manager, forgets sessions, faults and scripts, restores the
// defaults below, frees the zombies and zeroes the totals (the gauges, "live." and "handlers.", keep counting what
// exists). While the world is in test mode (set by the first reset), objects, strings and event handles whose
// last reference goes stay as inert zombies until the next reset, so that an extra Release, delete or close is
// counted ("overReleases") instead of touching freed memory. Call it when no system thread is inside the world.
void reset();

SessionKey add_session(const SessionSpec& layout);  // appended to the manager's list
// Objects read afterwards see the new values; objects already handed out (media properties, playback info,
// timeline) keep what they read. Unknown keys are ignored, here and below.
void update_session(SessionKey key, const SessionSpec& layout);
// The application closed its session: it leaves the manager's list (and stops being current), the world drops
// its reference, and the session's three events end: their handlers are released and later add_ calls give a
// token but keep nothing, as Windows raises nothing more for a closed session. The object still answers its
// getters with its last values for whoever holds it.
void remove_session(SessionKey key);
void set_session_order(const std::vector<SessionKey>& keys);  // the manager's list, in this order (keys may repeat)
void set_current_session(std::optional<SessionKey> key);      // nullopt: GetCurrentSession gives null
bool has_session(SessionKey key);                             // still in the world

// Makes an operation fail, or succeed with a null result. Operations are named "<Object>.<method>" with the ABI
// method name; the full list:
//
//   RoGetActivationFactory                (fails by itself first: CO_E_NOTINITIALIZED, REGDB_E_CLASSNOTREG)
//   Win32.CreateEventW                    (returns null; GetLastError gives `code`; no error information)
//   ManagerStatics.RequestAsync
//   Manager.GetCurrentSession
//   Manager.GetSessions
//   Manager.add_SessionsChanged
//   Manager.remove_SessionsChanged
//   Manager.add_CurrentSessionChanged
//   Manager.remove_CurrentSessionChanged
//   SessionList.get_Size
//   SessionList.GetAt                     (`session` matches the index holding that session; `index` the index)
//   Session.get_SourceAppUserModelId
//   Session.TryGetMediaPropertiesAsync
//   Session.GetPlaybackInfo
//   Session.GetTimelineProperties
//   Session.add_MediaPropertiesChanged
//   Session.remove_MediaPropertiesChanged
//   Session.add_PlaybackInfoChanged
//   Session.remove_PlaybackInfoChanged
//   Session.add_TimelinePropertiesChanged
//   Session.remove_TimelinePropertiesChanged
//   MediaProperties.get_Title
//   MediaProperties.get_Artist
//   MediaProperties.get_AlbumTitle
//   MediaProperties.get_AlbumArtist
//   MediaProperties.get_Genres
//   MediaProperties.get_AlbumTrackCount
//   MediaProperties.get_TrackNumber
//   MediaProperties.get_Thumbnail
//   GenreList.get_Size
//   GenreList.GetAt
//   PlaybackInfo.get_PlaybackStatus
//   PlaybackInfo.get_PlaybackType
//   PlaybackTypeReference.get_Value
//   TimelineProperties.get_StartTime
//   TimelineProperties.get_Position
//   TimelineProperties.get_EndTime
//   StreamReference.OpenReadAsync
//   Stream.QueryInterface                 (only the query for IInputStream)
//   InputStream.ReadAsync
//   BufferFactory.Create
//   Buffer.get_Capacity
//   Buffer.get_Length
//   Buffer.QueryInterface                 (only the query for IBuffer)
//   DataReaderStatics.FromBuffer
//   DataReader.ReadBytes
//   <Operation>.QueryInterface            (only the query for IAsyncInfo)
//   <Operation>.get_Status
//   <Operation>.put_Completed             (`returnNull` does not apply)
//   <Operation>.GetResults
//     for each <Operation> of ManagerOperation, MediaPropertiesOperation, OpenStreamOperation, ReadOperation
//
// `session` matches the objects belonging to that session: the session, its media properties, genre lists,
// playback info, type references, timelines, stream references, streams and the operations they start (the
// manager, its lists, buffers, readers and factories belong to none). With `returnNull` a call that gives a
// reference or a string succeeds with null, and one that gives a value succeeds with zero. Several faults may
// match one call: each counts the calls it matches, and the first added that fires decides.
struct Fault {
  std::string operation;
  std::optional<SessionKey> session;   // only objects belonging to that session; nullopt: any object
  std::optional<std::uint32_t> index;  // only calls whose index argument is this (GetAt)
  int callIndex = -1;                  // -1: every matching call; n: only the n-th matching call (0-based),
                                       // counted from the reset, calls before the fault was added included
  HRESULT code = E_FAIL;               // for "Win32.CreateEventW": the GetLastError value
  bool returnNull = false;             // succeed with a null result instead of failing
  bool errorInfo = false;              // leave error information on the failing thread
  std::u16string description;
  std::u16string restrictedDescription;
  std::optional<HRESULT> detailsCode;  // the code GetErrorDetails reports; default: `code`
  bool detailsFail = false;            // GetErrorDetails itself fails (E_FAIL)
};
void add_fault(const Fault& fault);
// Error information, when asked for, is one object answering IErrorInfo and IRestrictedErrorInfo, left on the
// failing thread for GetErrorInfo. GetErrorDetails gives `description`, `detailsCode`, `restrictedDescription`
// and a null capability SID, as BSTRs the caller frees (an empty text is a null BSTR).

// How an asynchronous operation completes. Default: Immediate. In every mode the completion handler is invoked
// once, outside any lock of the simulator, and released after the call; put_Completed on an operation that has
// finished invokes it before returning, as the Windows Runtime does.
enum class Completion {
  Immediate,           // already Completed when Status is first read
  Delayed,             // Started; completes on a simulator thread after delayMs
  DuringPutCompleted,  // Started when Status is read; completes inside put_Completed, handler invoked there
  Canceled,            // ends Canceled; GetResults fails with errorCode (default E_ABORT)
  Error,               // ends Error; GetResults fails with errorCode (default E_FAIL)
  NullResult,          // completes; GetResults succeeds with a null result
};
struct AsyncScript {
  std::string operation;              // "ManagerStatics.RequestAsync", "Session.TryGetMediaPropertiesAsync",
                                      // "StreamReference.OpenReadAsync" or "InputStream.ReadAsync"
  std::optional<SessionKey> session;  // a script for a session wins over one for every session
  Completion mode = Completion::Immediate;
  int delayMs = 0;
  std::optional<HRESULT> errorCode;  // Canceled and Error; nullopt: the mode's default
};
void set_async(const AsyncScript& script);  // replaces an earlier script for the same operation and session

// COM, activation and Win32.
void set_mta_joined(bool joined);  // default false: activation gives CO_E_NOTINITIALIZED until
                                   // CoIncrementMTAUsage has been called
// The calling thread's apartment as CoGetApartmentType reports it: "sta", "mainsta", "asta" (an application
// STA), "mta" or "neutral"; "default" gives back the answer that follows from set_mta_joined. False for any other
// name. Per thread; a reset gives the resetting thread its default back.
bool set_thread_apartment(const std::string& kind);
// "combase.dll", "ole32.dll"; default true. Unavailable: LoadLibraryA gives null (ERROR_MOD_NOT_FOUND), and
// GetProcAddress on a handle loaded before gives null (ERROR_PROC_NOT_FOUND).
void set_library_available(const std::string& dll, bool available);
// Default true. Agile factories live for the process, are never counted as live and answer IAgileObject;
// non-agile ones are made afresh at each activation, counted ("live.ManagerStatics", "live.BufferFactory",
// "live.DataReaderStatics") and do not answer IAgileObject.
void set_factories_agile(bool agile);
void set_clock(std::optional<INT64> fileTime);  // nullopt: the real clock

// Raises an event on simulator threads, invoking the handlers registered with add_... as Windows does: each
// invocation holds its own reference to the handler, and each handler is invoked with the sender object and a
// new event-arguments object. SessionsChanged and CurrentSessionChanged reach the handlers of every live
// manager; the three session events those of the session's object (or of every session in the world). Targets
// are read from the world at each invocation. A handler is held from add_ until remove_, until the object it is
// registered on dies, or until its session leaves the world. Returns at once.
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

// Counters, by name; absent names read 0.
//
// Totals since the last reset:
//   calls.<Operation>        every call of an operation named in the list above, whether it failed or not
//   activations              calls of RoGetActivationFactory
//   CoIncrementMTAUsage      calls of CoIncrementMTAUsage
//   events.created           events made by CreateEventW (a scripted failure makes none)
//   events.closed            events closed by CloseHandle
//   waits                    calls of WaitForSingleObject
//   overReleases             a Release or AddRef of an object whose count had reached zero (or a
//                            QueryInterface on it), a Release below the reference a process-lifetime factory
//                            keeps, a second WindowsDeleteString, SysFreeString or LocalFree (or a read of a
//                            deleted string), a CloseHandle of an unknown or closed handle
//   invalidHandles           SetEvent or WaitForSingleObject on an unknown or closed handle
//   unknownTokens            remove_ calls whose token was not registered (accepted with S_OK, as on Windows)
//   raises.<EventName>       deliveries of a raised event (one per invocation round)
//   invocations.<EventName>  handler invocations of that event
//   zombies                  objects kept as zombies since the reset
// Gauges, what exists now (not zeroed by reset):
//   live.objects             every counted object
//   live.<Kind>              objects of one kind: Manager, Session, SessionList, GenreList, MediaProperties,
//                            PlaybackInfo, PlaybackTypeReference, TimelineProperties, StreamReference, Stream,
//                            Buffer, DataReader, ManagerOperation, MediaPropertiesOperation, OpenStreamOperation,
//                            ReadOperation, ErrorInfo, SessionsChangedEventArgs, CurrentSessionChangedEventArgs,
//                            MediaPropertiesChangedEventArgs, PlaybackInfoChangedEventArgs,
//                            TimelinePropertiesChangedEventArgs, and the non-agile ManagerStatics, BufferFactory,
//                            DataReaderStatics
//   live.strings             HSTRINGs not deleted (the system's own included)
//   live.bstrs               BSTRs not freed
//   live.localAllocs         FormatMessageW texts not freed with LocalFree
//   live.events              event handles not closed
//   handlers.<EventName>     handlers currently held for that event, on every object
// Event names: SessionsChanged, CurrentSessionChanged, MediaPropertiesChanged, PlaybackInfoChanged,
// TimelinePropertiesChanged.
std::int64_t counter(const std::string& name);
std::map<std::string, std::int64_t> counters();

}  // namespace velmora::sim
