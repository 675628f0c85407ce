#include "platform/runtime_library.h"

namespace velmora::platform {
namespace {

template <class Function>
Function find_function(LPCSTR library, LPCSTR name) {
  HMODULE module = LoadLibraryA(library);
  if (module == nullptr) return nullptr;
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) return nullptr;
  // The exported address has the documented signature; the cast goes through void* to leave the generic
  // FARPROC type behind.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

RoGetActivationFactoryFunction find_ro_get_activation_factory() {
  return find_function<RoGetActivationFactoryFunction>("combase.dll", "RoGetActivationFactory");
}

CoIncrementMTAUsageFunction find_co_increment_mta_usage() {
  return find_function<CoIncrementMTAUsageFunction>("ole32.dll", "CoIncrementMTAUsage");
}

}  // namespace velmora::platform
