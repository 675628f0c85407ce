// obtain_manager: a new reference to the media session manager for each caller. Nothing is kept between calls
// but the activation factory. Blocks the calling thread while Windows produces the manager.
#pragma once

#include "addon/error_record.h"
#include "platform/com_ptr.h"
#include "platform/winrt.h"

namespace velmora::platform {

Result<com_ptr<Manager>> obtain_manager();

}  // namespace velmora::platform
