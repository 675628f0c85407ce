// Binds Node-API to whatever executable hosts the addon. The import library names the Node-API exports after
// "node.exe" and that import is delay-loaded; when the loader is about to load it, this hook hands back the
// host process's own module instead, so the addon works in node.exe, electron.exe or any other host that
// exports Node-API. A name the host lacks fails only when it is first called. Runs on the loading thread.
#ifdef _WIN32

// delayimp.h needs the types of windows.h, so the order is kept.
// clang-format off
#include <windows.h>
#include <delayimp.h>
// clang-format on
#include <string.h>

namespace {

FARPROC WINAPI bind_node_imports_to_host(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || info == nullptr || _stricmp(info->szDll, "node.exe") != 0) {
    return nullptr;  // every other step and every other library: the loader's default
  }
  HMODULE host = nullptr;  // the executable itself: no name; it lives as long as the process
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &host)) return nullptr;
  return reinterpret_cast<FARPROC>(host);
}

}  // namespace

extern "C" const PfnDliHook __pfnDliNotifyHook2 = bind_node_imports_to_host;

#endif  // _WIN32
