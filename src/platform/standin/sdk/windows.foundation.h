// The MinGW cross build's windows.foundation.h: the Windows SDK is not available there, so the code that
// includes the SDK's Windows Runtime headers gets the stand-in's declarations of the same names.
#pragma once

#include "platform/standin/foundation.h"
