// The media session classes this world provides:
// "Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager", activated as
// IGlobalSystemMediaTransportControlsSessionManagerStatics, whose RequestAsync gives a new manager each call
// ("ManagerStatics.RequestAsync", completing as the "ManagerOperation" plan says). Any thread.
#pragma once

#include "platform/standin/activation_registry.h"

namespace velmora::sim {

void register_media_classes(standin::ActivationRegistry& registry);

}  // namespace velmora::sim
