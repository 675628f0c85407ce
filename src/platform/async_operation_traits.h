// For each asynchronous operation the system waits for: the completion delegate it takes and the interface of
// its result. Any thread.
#pragma once

#include "platform/winrt.h"

namespace velmora::platform {

template <class Operation>
struct AsyncOperationTraits;

template <>
struct AsyncOperationTraits<ManagerOperation> {
  using Delegate = wf::IAsyncOperationCompletedHandler<mc::GlobalSystemMediaTransportControlsSessionManager*>;
  using Result = Manager;
};

template <>
struct AsyncOperationTraits<MediaPropertiesOperation> {
  using Delegate = wf::IAsyncOperationCompletedHandler<mc::GlobalSystemMediaTransportControlsSessionMediaProperties*>;
  using Result = MediaProperties;
};

template <>
struct AsyncOperationTraits<OpenStreamOperation> {
  using Delegate = wf::IAsyncOperationCompletedHandler<streams::IRandomAccessStreamWithContentType*>;
  using Result = streams::IRandomAccessStreamWithContentType;
};

template <>
struct AsyncOperationTraits<ReadOperation> {
  using Delegate = wf::IAsyncOperationWithProgressCompletedHandler<streams::IBuffer*, UINT32>;
  using Result = streams::IBuffer;
};

}  // namespace velmora::platform
