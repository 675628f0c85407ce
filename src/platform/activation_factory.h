// Activation factories of the runtime classes the system uses, by class name, with a process-wide cache.
// Any thread.
#pragma once

#include <atomic>

#include "platform/com_ptr.h"
#include "platform/windows_failure.h"
#include "platform/winrt.h"

namespace velmora::platform {

// One runtime class and its cache slot. The slot goes from empty to one counted reference to an agile factory
// once in the life of the process (compare-and-swap from empty) and is never cleared or released.
struct ActivatableClass {
  const WCHAR* name;
  UINT32 name_length;
  const IID& factory_iid;
  std::atomic<IUnknown*>& slot;
};

extern const ActivatableClass kSessionManagerClass;  // IGlobalSystemMediaTransportControlsSessionManagerStatics
extern const ActivatableClass kBufferClass;          // IBufferFactory
extern const ActivatableClass kDataReaderClass;      // IDataReaderStatics

// A new reference to the class's factory as its factory interface. A cached factory costs one atomic load.
// When COM is not initialized the process joins the multithreaded apartment and activation is tried once more.
// A factory that is not agile is returned for this call only and never cached.
WinOutcome<com_ptr<IUnknown>> activation_factory(const ActivatableClass& runtime_class);

// The same, typed: Factory must be the class's factory interface.
template <class Factory>
WinOutcome<com_ptr<Factory>> activation_factory_as(const ActivatableClass& runtime_class) {
  auto factory = activation_factory(runtime_class);
  if (!factory) return factory.take_error();
  return com_ptr<Factory>::attach(static_cast<Factory*>(factory.value().detach()));
}

}  // namespace velmora::platform
