// The media session class of this provider: "Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager",
// activated as IGlobalSystemMediaTransportControlsSessionManagerStatics. Its RequestAsync gives a new manager
// over the process's bus service (bus_service.h), or fails with the reason there is no session bus. Any thread.
#pragma once

#include "platform/standin/activation_registry.h"

namespace velmora::mpris {

void register_media_classes(standin::ActivationRegistry& registry);

}  // namespace velmora::mpris
