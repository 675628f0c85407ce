// The MinGW cross build's windows.media.control.h: the stand-in's declarations of Windows.Media.Control.
#pragma once

#include "platform/standin/media_control.h"
