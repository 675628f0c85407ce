// The providers of runtime classes in this build: the generic storage classes, and the simulated media session
// world (the product runs over its empty world). A further provider registers its classes here too.
#include "platform/simulator/media_classes.h"
#include "platform/standin/activation_registry.h"
#include "platform/standin/storage_classes.h"

namespace velmora::standin {

void register_providers(ActivationRegistry& registry) {
  register_storage_classes(registry);
  sim::register_media_classes(registry);
}

}  // namespace velmora::standin
