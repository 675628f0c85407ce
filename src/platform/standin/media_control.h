// Windows.Media.Control for builds without the Windows SDK: the session manager, its sessions, their media
// properties, playback information and timeline, and the change events, declared with the SDK's ABI names.
// Only the members the system calls are declared. Any thread.
#pragma once

#include "platform/standin/foundation.h"
#include "platform/standin/storage_streams.h"

namespace ABI::Windows::Media {

// The underlying type is fixed, so a value outside the list can still be held and compared.
// AbiType has no specialization for this enum, so IReference<MediaPlaybackType>::get_Value writes
// the enum itself.
enum MediaPlaybackType : int {
  MediaPlaybackType_Unknown = 0,
  MediaPlaybackType_Music = 1,
  MediaPlaybackType_Video = 2,
  MediaPlaybackType_Image = 3,
};

}  // namespace ABI::Windows::Media

namespace ABI::Windows::Media::Control {

// Unlike the playback type, this status is returned directly and not through an IReference, so it
// has no separate "no value" state: a reader gets one number, with Closed as 0.
enum GlobalSystemMediaTransportControlsSessionPlaybackStatus : int {
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Closed = 0,
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Opened = 1,
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Changing = 2,
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Stopped = 3,
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Playing = 4,
  GlobalSystemMediaTransportControlsSessionPlaybackStatus_Paused = 5,
};

// Runtime classes: named only as type arguments of parameterized interfaces.
class GlobalSystemMediaTransportControlsSessionManager;
// These classes stay incomplete here. Only pointers to them are used, as tags that select a
// template instantiation, and the AbiType specializations below turn each tag into the interface
// pointer that methods really pass.
class GlobalSystemMediaTransportControlsSession;
class GlobalSystemMediaTransportControlsSessionMediaProperties;
class SessionsChangedEventArgs;
class CurrentSessionChangedEventArgs;
class MediaPropertiesChangedEventArgs;
class PlaybackInfoChangedEventArgs;
class TimelinePropertiesChangedEventArgs;

// The five event argument interfaces add no methods to IInspectable. An event says only that
// something changed, and a handler has to ask the sender for the new state. They remain separate
// types so that each event has its own handler type.
struct ISessionsChangedEventArgs : IInspectable {
  static constexpr IID kIid = {0xbbf0cd32, 0x42c4, 0x5a58, {0xb3, 0x17, 0xf3, 0x4b, 0xbf, 0xbd, 0x26, 0xe0}};

 protected:
  // Protected, so code that holds an interface pointer cannot delete the object through it; a
  // reference is given back with Release. The other interfaces in this header follow the same
  // rule.
  ~ISessionsChangedEventArgs() = default;
};
struct ICurrentSessionChangedEventArgs : IInspectable {
  static constexpr IID kIid = {0x6969cb39, 0x0bfa, 0x5fe0, {0x8d, 0x73, 0x09, 0xcc, 0x5e, 0x54, 0x08, 0xe1}};

 protected:
  ~ICurrentSessionChangedEventArgs() = default;
};
struct IMediaPropertiesChangedEventArgs : IInspectable {
  static constexpr IID kIid = {0x7d3741cb, 0xadf0, 0x5cef, {0x91, 0xba, 0xcf, 0xab, 0xcd, 0xd7, 0x76, 0x78}};

 protected:
  ~IMediaPropertiesChangedEventArgs() = default;
};
struct IPlaybackInfoChangedEventArgs : IInspectable {
  static constexpr IID kIid = {0x786756c2, 0xbc0d, 0x50a5, {0x88, 0x07, 0x05, 0x42, 0x91, 0xfe, 0xf1, 0x39}};

 protected:
  ~IPlaybackInfoChangedEventArgs() = default;
};
struct ITimelinePropertiesChangedEventArgs : IInspectable {
  static constexpr IID kIid = {0x29033a2f, 0xc923, 0x5a77, {0xbc, 0xaf, 0x05, 0x5f, 0xf4, 0x15, 0xad, 0x32}};

 protected:
  ~ITimelinePropertiesChangedEventArgs() = default;
};

// Members are left out, so the order of virtual methods here does not match the interface of the
// same name in Windows. Both the implementing object and its caller must be built against this
// declaration, and adding or moving a method means rebuilding both.
struct IGlobalSystemMediaTransportControlsSessionMediaProperties : IInspectable {
  static constexpr IID kIid = {0x68856cf6, 0xadb4, 0x54b2, {0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac, 0xb6}};
  // As with the other HSTRING getters, the caller receives a string of its own and releases it
  // with WindowsDeleteString. An empty title arrives as a null HSTRING, which
  // WindowsGetStringRawBuffer reads as length 0, so null is not an error.
  virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* value) = 0;
  // HSTRING is its own ABI type, so GetAt on this view writes an HSTRING, which the caller deletes
  // as it would a title. The view itself is a separate reference to release.
  virtual HRESULT STDMETHODCALLTYPE
  get_Genres(::ABI::Windows::Foundation::Collections::IVectorView<HSTRING>** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* value) = 0;
  // Gives a reference to the image and not its bytes; the stream has to be opened from it in a
  // further step. The pointer must be tested as well as the HRESULT, since media without artwork
  // has no thumbnail.
  virtual HRESULT STDMETHODCALLTYPE
  get_Thumbnail(::ABI::Windows::Storage::Streams::IRandomAccessStreamReference** value) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSessionMediaProperties() = default;
};

struct IGlobalSystemMediaTransportControlsSessionPlaybackInfo : IInspectable {
  static constexpr IID kIid = {0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
  virtual HRESULT STDMETHODCALLTYPE
  get_PlaybackStatus(GlobalSystemMediaTransportControlsSessionPlaybackStatus* value) = 0;
  // The type is boxed in an IReference because it is optional: a null pointer with a success code
  // means no type was given, which differs from a box that holds MediaPlaybackType_Unknown.
  // Reading it therefore takes two calls, this one and then get_Value, with a null check between
  // them.
  virtual HRESULT STDMETHODCALLTYPE
  get_PlaybackType(::ABI::Windows::Foundation::IReference<::ABI::Windows::Media::MediaPlaybackType>** value) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSessionPlaybackInfo() = default;
};

// The three values are TimeSpan durations, which Windows counts in units of 100 nanoseconds. A
// track of 3 minutes ends at 180 * 10,000,000 = 1,800,000,000 units. A 32-bit signed integer would
// overflow after about 214 seconds, so arithmetic on them has to stay in INT64.
struct IGlobalSystemMediaTransportControlsSessionTimelineProperties : IInspectable {
  static constexpr IID kIid = {0xede34136, 0x6f25, 0x588d, {0x8e, 0xcf, 0xea, 0x5b, 0x67, 0x35, 0xaa, 0xa5}};
  virtual HRESULT STDMETHODCALLTYPE get_StartTime(::ABI::Windows::Foundation::TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EndTime(::ABI::Windows::Foundation::TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Position(::ABI::Windows::Foundation::TimeSpan* value) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSessionTimelineProperties() = default;
};

// Declared ahead because the AbiType specializations need these names, while the full definitions
// use parameterized interfaces that rely on those specializations. Pointers to incomplete types
// are enough for both.
struct IGlobalSystemMediaTransportControlsSession;
struct IGlobalSystemMediaTransportControlsSessionManager;

}  // namespace ABI::Windows::Media::Control

namespace ABI::Windows::Foundation {
// Makes IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager*>::GetResults write an
// interface pointer. Each specialization has to be seen before anything instantiates AbiType for
// its argument; otherwise the primary template would apply, and methods would take a pointer to
// the incomplete class.
template <>
struct AbiType<Media::Control::GlobalSystemMediaTransportControlsSessionManager*> {
  using type = Media::Control::IGlobalSystemMediaTransportControlsSessionManager*;
};
// Used in two places: as the item type of the vector that GetSessions returns, and as the sender
// type of the three session events.
template <>
struct AbiType<Media::Control::GlobalSystemMediaTransportControlsSession*> {
  using type = Media::Control::IGlobalSystemMediaTransportControlsSession*;
};
// Gives GetResults of the operation from TryGetMediaPropertiesAsync its result type, the
// properties interface above.
template <>
struct AbiType<Media::Control::GlobalSystemMediaTransportControlsSessionMediaProperties*> {
  using type = Media::Control::IGlobalSystemMediaTransportControlsSessionMediaProperties*;
};
// From here on the mappings serve the second argument of ITypedEventHandler::Invoke. A new event
// needs its own tag class, argument interface and mapping, or its handler would receive a pointer
// to an incomplete class.
template <>
struct AbiType<Media::Control::SessionsChangedEventArgs*> {
  using type = Media::Control::ISessionsChangedEventArgs*;
};
template <>
struct AbiType<Media::Control::CurrentSessionChangedEventArgs*> {
  using type = Media::Control::ICurrentSessionChangedEventArgs*;
};
template <>
struct AbiType<Media::Control::MediaPropertiesChangedEventArgs*> {
  using type = Media::Control::IMediaPropertiesChangedEventArgs*;
};
template <>
struct AbiType<Media::Control::PlaybackInfoChangedEventArgs*> {
  using type = Media::Control::IPlaybackInfoChangedEventArgs*;
};
template <>
struct AbiType<Media::Control::TimelinePropertiesChangedEventArgs*> {
  using type = Media::Control::ITimelinePropertiesChangedEventArgs*;
};
}  // namespace ABI::Windows::Foundation

namespace ABI::Windows::Media::Control {

// One media source as seen by the system. Timeline and playback state are read synchronously,
// media properties through an asynchronous operation, and each of the three has its own change
// event.
struct IGlobalSystemMediaTransportControlsSession : IInspectable {
  static constexpr IID kIid = {0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
  virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;
  // There are two places to fail. A failing HRESULT here means no operation was started. Once
  // there is one, the outcome comes as the AsyncStatus passed to the handler set with
  // put_Completed, and the properties are then fetched with GetResults.
  virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(
      ::ABI::Windows::Foundation::IAsyncOperation<GlobalSystemMediaTransportControlsSessionMediaProperties*>**
          operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  GetTimelineProperties(IGlobalSystemMediaTransportControlsSessionTimelineProperties** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  GetPlaybackInfo(IGlobalSystemMediaTransportControlsSessionPlaybackInfo** result) = 0;
  // The token written here is the only means of ending the registration, so the caller has to keep
  // it. It belongs to this event of this object and must go to the matching remove method, not to
  // that of another event or session.
  virtual HRESULT STDMETHODCALLTYPE add_TimelinePropertiesChanged(
      ::ABI::Windows::Foundation::ITypedEventHandler<GlobalSystemMediaTransportControlsSession*,
                                                     TimelinePropertiesChangedEventArgs*>* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_TimelinePropertiesChanged(EventRegistrationToken token) = 0;
  // The handler type differs from that of the timeline event only in its argument tag. This is
  // enough to make them unrelated interfaces: a delegate for one event cannot be passed to another
  // by mistake, and a class that serves several must implement each.
  virtual HRESULT STDMETHODCALLTYPE
  add_PlaybackInfoChanged(::ABI::Windows::Foundation::ITypedEventHandler<GlobalSystemMediaTransportControlsSession*,
                                                                         PlaybackInfoChangedEventArgs*>* handler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PlaybackInfoChanged(EventRegistrationToken token) = 0;
  // The event does not carry the new properties. A listener has to call TryGetMediaPropertiesAsync
  // again, and since that is asynchronous, a further change may happen before its result arrives.
  virtual HRESULT STDMETHODCALLTYPE
  add_MediaPropertiesChanged(::ABI::Windows::Foundation::ITypedEventHandler<GlobalSystemMediaTransportControlsSession*,
                                                                            MediaPropertiesChangedEventArgs*>* handler,
                             EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MediaPropertiesChanged(EventRegistrationToken token) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSession() = default;
};

// The root from which sessions are reached, either the current one or the whole list. Its two
// events match these two queries, and their sender is the manager, not a session.
struct IGlobalSystemMediaTransportControlsSessionManager : IInspectable {
  static constexpr IID kIid = {0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
  // Having no current session is an ordinary state in Windows, reported as success with a null
  // pointer, so callers test the pointer as well as the HRESULT.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(IGlobalSystemMediaTransportControlsSession** result) = 0;
  // The result is read with get_Size and then GetAt for the indexes below that size. Each item is
  // an interface pointer with a reference of its own, to be released apart from the view.
  virtual HRESULT STDMETHODCALLTYPE GetSessions(
      ::ABI::Windows::Foundation::Collections::IVectorView<GlobalSystemMediaTransportControlsSession*>** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(
      ::ABI::Windows::Foundation::ITypedEventHandler<GlobalSystemMediaTransportControlsSessionManager*,
                                                     CurrentSessionChangedEventArgs*>* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_CurrentSessionChanged(EventRegistrationToken token) = 0;
  // Separate from the current-session event: sessions can come and go while the current one stays,
  // and the current one can change within the same set. A listener interested in both has to
  // register twice and keep two tokens.
  virtual HRESULT STDMETHODCALLTYPE
  add_SessionsChanged(::ABI::Windows::Foundation::ITypedEventHandler<GlobalSystemMediaTransportControlsSessionManager*,
                                                                     SessionsChangedEventArgs*>* handler,
                      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SessionsChanged(EventRegistrationToken token) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSessionManager() = default;
};

// Belongs to the class and not to an instance, so it can be called before any manager exists. In
// the Windows Runtime such an interface is obtained from the activation factory of the class.
struct IGlobalSystemMediaTransportControlsSessionManagerStatics : IInspectable {
  static constexpr IID kIid = {0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
  // The start of the whole path: the completed operation yields the manager, the manager yields
  // sessions, and a session yields its properties, playback state and timeline.
  virtual HRESULT STDMETHODCALLTYPE RequestAsync(
      ::ABI::Windows::Foundation::IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager*>** operation) = 0;

 protected:
  ~IGlobalSystemMediaTransportControlsSessionManagerStatics() = default;
};

}  // namespace ABI::Windows::Media::Control

// Outside MinGW builds these lines expand to nothing. In a MinGW build each one specializes
// __mingw_uuidof, which has to be done at global scope, hence their place after the namespaces.
// The expansion is a complete function definition, so no semicolon follows. An interface missing
// from this list would go unnoticed until a MinGW build used __uuidof on it.
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::ISessionsChangedEventArgs)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::ICurrentSessionChangedEventArgs)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IMediaPropertiesChangedEventArgs)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IPlaybackInfoChangedEventArgs)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::ITimelinePropertiesChangedEventArgs)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSessionMediaProperties)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSessionPlaybackInfo)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSessionTimelineProperties)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSession)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSessionManager)
VELMORA_STANDIN_UUIDOF(ABI::Windows::Media::Control::IGlobalSystemMediaTransportControlsSessionManagerStatics)

#define VELMORA_MC ABI::Windows::Media::Control
#define VELMORA_WF ABI::Windows::Foundation
VELMORA_STANDIN_PIID(0x0ee7fbf8, 0x2a5a, 0x5c01, 0x9f, 0x7e, 0x3b, 0x4b, 0x6d, 0x36, 0x6f, 0x0a,
                     VELMORA_WF::IAsyncOperation<VELMORA_MC::GlobalSystemMediaTransportControlsSessionManager*>);
// An operation and its completion handler are different interfaces, so each needs an id of its
// own. Unlike the macro above, this one ends in static_assert(true) and so takes a semicolon.
VELMORA_STANDIN_PIID(
    0x10f0074e, 0x923d, 0x5510, 0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54, 0xca, 0x0e,
    VELMORA_WF::IAsyncOperationCompletedHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSessionManager*>);
VELMORA_STANDIN_PIID(
    0x58d8a1b6, 0x8a0c, 0x5b59, 0xa7, 0x41, 0x3b, 0x9e, 0x58, 0x4b, 0x2b, 0x2c,
    VELMORA_WF::IAsyncOperation<VELMORA_MC::GlobalSystemMediaTransportControlsSessionMediaProperties*>);
VELMORA_STANDIN_PIID(
    0x84593a3d, 0x951a, 0x55b6, 0x83, 0x53, 0x52, 0x05, 0xe5, 0x77, 0x79, 0x7b,
    VELMORA_WF::IAsyncOperationCompletedHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSessionMediaProperties*>);
// The ids are written constants and are not computed from the type arguments. Using an
// instantiation with no entry here fails to compile, because ParameterizedInterfaceId has no
// general definition.
VELMORA_STANDIN_PIID(0x1f5b1e5c, 0x6a0f, 0x5b24, 0x8f, 0x3e, 0x35, 0x22, 0x7b, 0x5f, 0x54, 0x1d,
                     VELMORA_WF::Collections::IVectorView<VELMORA_MC::GlobalSystemMediaTransportControlsSession*>);
VELMORA_STANDIN_PIID(0x2f13c006, 0xa03a, 0x5f69, 0xb0, 0x90, 0x75, 0xa4, 0x3e, 0x33, 0x42, 0x3e,
                     VELMORA_WF::Collections::IVectorView<HSTRING>);
// Names the enum itself as the argument, with no pointer and no AbiType entry, since an enum
// crosses the ABI unchanged.
VELMORA_STANDIN_PIID(0x4ac5b3c1, 0x9a3e, 0x5b1e, 0x8b, 0x4f, 0x60, 0x6f, 0x9c, 0x1d, 0x2e, 0x51,
                     VELMORA_WF::IReference<ABI::Windows::Media::MediaPlaybackType>);
// The ids of the five event handlers differ only in their last byte, 0x01 to 0x05. They must stay
// distinct, or QueryInterface could not tell one handler type from another. The commas between the
// template arguments are harmless because the macro takes the type as its variadic tail.
VELMORA_STANDIN_PIID(0x5a1c3b2e, 0x1f0d, 0x5e2b, 0x9d, 0x11, 0x7c, 0x3a, 0x40, 0x21, 0x6e, 0x01,
                     VELMORA_WF::ITypedEventHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSessionManager*,
                                                    VELMORA_MC::SessionsChangedEventArgs*>);
VELMORA_STANDIN_PIID(0x5a1c3b2e, 0x1f0d, 0x5e2b, 0x9d, 0x11, 0x7c, 0x3a, 0x40, 0x21, 0x6e, 0x02,
                     VELMORA_WF::ITypedEventHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSessionManager*,
                                                    VELMORA_MC::CurrentSessionChangedEventArgs*>);
// From here the sender is a session instead of the manager. The sender and argument tags must
// match those in the add method exactly, since another pair would name a different interface and
// leave the one in use without an id.
VELMORA_STANDIN_PIID(0x5a1c3b2e, 0x1f0d, 0x5e2b, 0x9d, 0x11, 0x7c, 0x3a, 0x40, 0x21, 0x6e, 0x03,
                     VELMORA_WF::ITypedEventHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSession*,
                                                    VELMORA_MC::MediaPropertiesChangedEventArgs*>);
VELMORA_STANDIN_PIID(0x5a1c3b2e, 0x1f0d, 0x5e2b, 0x9d, 0x11, 0x7c, 0x3a, 0x40, 0x21, 0x6e, 0x04,
                     VELMORA_WF::ITypedEventHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSession*,
                                                    VELMORA_MC::PlaybackInfoChangedEventArgs*>);
VELMORA_STANDIN_PIID(0x5a1c3b2e, 0x1f0d, 0x5e2b, 0x9d, 0x11, 0x7c, 0x3a, 0x40, 0x21, 0x6e, 0x05,
                     VELMORA_WF::ITypedEventHandler<VELMORA_MC::GlobalSystemMediaTransportControlsSession*,
                                                    VELMORA_MC::TimelinePropertiesChangedEventArgs*>);
#undef VELMORA_MC
#undef VELMORA_WF
