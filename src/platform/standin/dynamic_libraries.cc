// LoadLibraryA and GetProcAddress over the two libraries the stand-in knows. Names are matched without regard to
// case, as Windows matches file names. No library is ever unloaded, so a module handle stays valid.
#include "platform/standin/dynamic_libraries.h"

#include <strings.h>

#include <atomic>
#include <cstring>

#include "platform/standin/apartment.h"
#include "platform/standin/win32_types.h"

struct HINSTANCE__ {
  const char* file_name;
  const char* export_name;
  FARPROC export_address;
  std::atomic<bool> available{true};
};

namespace velmora::standin {
namespace {

// FARPROC is the untyped entry point GetProcAddress gives; the caller casts it back to the real type.
template <class Function>
FARPROC entry_point(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

HINSTANCE__& combase() {
  static HINSTANCE__ library{"combase.dll", "RoGetActivationFactory", entry_point(&ro_get_activation_factory)};
  return library;
}

HINSTANCE__& ole32() {
  static HINSTANCE__ library{"ole32.dll", "CoIncrementMTAUsage", entry_point(&co_increment_mta_usage)};
  return library;
}

HINSTANCE__* find_library(std::string_view file_name) {
  for (HINSTANCE__* library : {&combase(), &ole32()}) {
    if (file_name.size() == std::strlen(library->file_name) &&
        strncasecmp(file_name.data(), library->file_name, file_name.size()) == 0) {
      return library;
    }
  }
  return nullptr;
}

}  // namespace

void set_library_available(std::string_view file_name, bool available) {
  if (HINSTANCE__* library = find_library(file_name)) library->available.store(available);
}

void make_all_libraries_available() {
  combase().available.store(true);
  ole32().available.store(true);
}

}  // namespace velmora::standin

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  HINSTANCE__* library = fileName == nullptr ? nullptr : velmora::standin::find_library(fileName);
  if (library == nullptr || !library->available.load()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return library;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  const bool known = module == &velmora::standin::combase() || module == &velmora::standin::ole32();
  if (!known || procName == nullptr || !module->available.load() || std::strcmp(procName, module->export_name) != 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return module->export_address;
}
