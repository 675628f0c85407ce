// The MinGW cross build's windows.storage.streams.h: the stand-in's declarations of Windows.Storage.Streams.
#pragma once

#include "platform/standin/storage_streams.h"
