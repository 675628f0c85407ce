// The MinGW cross build's robuffer.h, which MinGW lacks: IBufferByteAccess, through which a buffer hands out
// its bytes.
#pragma once

#include "platform/standin/buffer_byte_access.h"
