/*
 * Adds two class names to the caller's registry, each with the activatable_class entry of the
 * object type that serves it.
 */
#include "platform/standin/storage_classes.h"

#include "platform/standin/data_reader.h"

namespace velmora::standin {

void register_storage_classes(ActivationRegistry& registry) {
  registry.emplace(u"Windows.Storage.Streams.Buffer", activatable_class<BufferFactoryObject>());
  registry.emplace(u"Windows.Storage.Streams.DataReader", activatable_class<DataReaderStaticsObject>());
}

}  // namespace velmora::standin
