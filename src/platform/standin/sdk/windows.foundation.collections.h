// The MinGW cross build's windows.foundation.collections.h: IVectorView is declared with Windows.Foundation.
#pragma once

#include "platform/standin/foundation.h"
