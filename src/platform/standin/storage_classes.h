// Windows.Storage.Streams classes of the generic stand-in runtime: "Windows.Storage.Streams.Buffer" (activated
// as IBufferFactory) and "Windows.Storage.Streams.DataReader" (as IDataReaderStatics). Any thread.
#pragma once

#include "platform/standin/activation_registry.h"

namespace velmora::standin {

void register_storage_classes(ActivationRegistry& registry);

}  // namespace velmora::standin
