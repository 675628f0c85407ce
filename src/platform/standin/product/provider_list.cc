// The providers of runtime classes in the product on Linux: the generic storage classes, and the media
// sessions of the players on the D-Bus session bus (MPRIS).
#include "platform/mpris/media_classes.h"
#include "platform/standin/activation_registry.h"
#include "platform/standin/storage_classes.h"

namespace velmora::standin {

void register_providers(ActivationRegistry& registry) {
  register_storage_classes(registry);
  mpris::register_media_classes(registry);
}

}  // namespace velmora::standin
