// The two runtime entry points the system never imports: RoGetActivationFactory from combase.dll and
// CoIncrementMTAUsage from ole32.dll, found by name when first needed. Any thread.
#pragma once

#include "platform/winrt.h"

namespace velmora::platform {

#ifdef _WIN32
using RoGetActivationFactoryFunction = HRESULT(WINAPI*)(HSTRING activatableClassId, REFIID iid, void** factory);
using CoIncrementMTAUsageFunction = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE* cookie);
#else
using ::CoIncrementMTAUsageFunction;
using ::RoGetActivationFactoryFunction;
#endif

// Null when the library cannot be loaded or does not export the function.
RoGetActivationFactoryFunction find_ro_get_activation_factory();
CoIncrementMTAUsageFunction find_co_increment_mta_usage();

}  // namespace velmora::platform
