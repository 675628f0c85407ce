// The one include for the Windows Runtime ABI. On Windows it is the SDK's; elsewhere the stand-in of
// platform/standin, which declares the same names for the subset the system uses. Any thread.
#pragma once

#ifdef _WIN32
#include <hstring.h>
#include <inspectable.h>
#include <objbase.h>
#include <oleauto.h>
#include <restrictederrorinfo.h>
#include <windows.foundation.collections.h>
#include <windows.foundation.h>
#include <windows.h>
#include <windows.media.control.h>
#include <windows.storage.streams.h>
#include <winstring.h>
#define VELMORA_TEXT(literal) L##literal
#else
#include "platform/standin/media_control.h"
#define VELMORA_TEXT(literal) u##literal
#endif

namespace velmora::platform {

namespace wf = ::ABI::Windows::Foundation;
namespace wfc = ::ABI::Windows::Foundation::Collections;
namespace mc = ::ABI::Windows::Media::Control;
namespace streams = ::ABI::Windows::Storage::Streams;

using Manager = mc::IGlobalSystemMediaTransportControlsSessionManager;
using ManagerStatics = mc::IGlobalSystemMediaTransportControlsSessionManagerStatics;
using Session = mc::IGlobalSystemMediaTransportControlsSession;
using MediaProperties = mc::IGlobalSystemMediaTransportControlsSessionMediaProperties;
using PlaybackInfo = mc::IGlobalSystemMediaTransportControlsSessionPlaybackInfo;
using TimelineProperties = mc::IGlobalSystemMediaTransportControlsSessionTimelineProperties;
using SessionList = wfc::IVectorView<mc::GlobalSystemMediaTransportControlsSession*>;
using GenreList = wfc::IVectorView<HSTRING>;
using PlaybackTypeReference = wf::IReference<::ABI::Windows::Media::MediaPlaybackType>;

using ManagerOperation = wf::IAsyncOperation<mc::GlobalSystemMediaTransportControlsSessionManager*>;
using MediaPropertiesOperation = wf::IAsyncOperation<mc::GlobalSystemMediaTransportControlsSessionMediaProperties*>;
using OpenStreamOperation = wf::IAsyncOperation<streams::IRandomAccessStreamWithContentType*>;
using ReadOperation = wf::IAsyncOperationWithProgress<streams::IBuffer*, UINT32>;

using SessionsChangedDelegate =
    wf::ITypedEventHandler<mc::GlobalSystemMediaTransportControlsSessionManager*, mc::SessionsChangedEventArgs*>;
using CurrentSessionChangedDelegate =
    wf::ITypedEventHandler<mc::GlobalSystemMediaTransportControlsSessionManager*, mc::CurrentSessionChangedEventArgs*>;
using MediaPropertiesChangedDelegate =
    wf::ITypedEventHandler<mc::GlobalSystemMediaTransportControlsSession*, mc::MediaPropertiesChangedEventArgs*>;
using PlaybackInfoChangedDelegate =
    wf::ITypedEventHandler<mc::GlobalSystemMediaTransportControlsSession*, mc::PlaybackInfoChangedEventArgs*>;
using TimelinePropertiesChangedDelegate =
    wf::ITypedEventHandler<mc::GlobalSystemMediaTransportControlsSession*, mc::TimelinePropertiesChangedEventArgs*>;

// The interface id of an interface, parameterized ones included.
#ifdef _WIN32
template <class Interface>
inline const IID& interface_id() {
  return __uuidof(Interface);
}
#else
// A parameterized instantiation is looked up first: it also inherits the kIid of its base interface.
template <class Interface>
constexpr const IID& interface_id() {
  if constexpr (requires { wf::ParameterizedInterfaceId<Interface>::value; }) {
    return wf::ParameterizedInterfaceId<Interface>::value;
  } else {
    return Interface::kIid;
  }
}
#endif

}  // namespace velmora::platform
