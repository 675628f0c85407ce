// GetLastError and SetLastError: one value per thread, as on Windows.
#include "platform/standin/win32_types.h"

namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError() { return last_error; }
void WINAPI SetLastError(DWORD error) { last_error = error; }
