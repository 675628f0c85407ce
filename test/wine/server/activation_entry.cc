// The server's activation entry: RoGetActivationFactory of Windows (and Wine) loads this DLL for a class
// registered under HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId with its DllPath and asks
// DllGetActivationFactory for the class's factory. It answers as the stand-in's RoGetActivationFactory does on
// Linux: every call counts ("activations") and towards a scripted "RoGetActivationFactory" fault, a thread that
// is in no apartment gets CO_E_NOTINITIALIZED, as activation gives it on Windows, and an unknown class
// REGDB_E_CLASSNOTREG.
#include <activation.h>

#include <atomic>
#include <string_view>

#include "platform/com_ptr.h"
#include "platform/standin/activation_registry.h"
#include "platform/standin/apartment.h"
#include "platform/standin/counters.h"
#include "platform/standin/fault_registry.h"
#include "platform/standin/hstring.h"

namespace velmora::standin {
namespace {

std::atomic<bool> agile_factories{true};

bool in_an_apartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return CoGetApartmentType(&type, &qualifier) != CO_E_NOTINITIALIZED;
}

platform::com_ptr<IInspectable> factory_for_activation(const ActivatableClass& activatable) {
  if (factories_agile()) return platform::com_ptr<IInspectable>::add_ref(activatable.process_factory());
  return activatable.fresh_factory();
}

}  // namespace

// A process joins the multithreaded apartment for good: CoIncrementMTAUsage once, never decremented. Leaving it
// again cannot be scripted here, so a test of activation outside the apartment runs in a process of its own.
void set_mta_joined(bool joined) {
  static std::atomic<bool> incremented{false};
  if (!joined || incremented.exchange(true)) return;
  CO_MTA_USAGE_COOKIE cookie{};
  CoIncrementMTAUsage(&cookie);
}

void set_factories_agile(bool agile) { agile_factories.store(agile); }
bool factories_agile() { return agile_factories.load(); }

}  // namespace velmora::standin

// What DllGetActivationFactory gives is only queried for the factory interface the caller of
// RoGetActivationFactory asked for (IBufferFactory, the session manager's statics, ...), so the class's factory
// object is handed out as it is: none of these classes can be constructed with ActivateInstance.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetActivationFactory(HSTRING activatableClassId, IActivationFactory** factory) {
  using namespace velmora::standin;
  count("activations");
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  const std::optional<FiredFault> fault = check_call("RoGetActivationFactory", std::nullopt);
  if (!in_an_apartment()) return CO_E_NOTINITIALIZED;
  const ActivatableClass* activatable = find_activatable_class(hstring_view(activatableClassId));
  if (activatable == nullptr) return REGDB_E_CLASSNOTREG;
  if (fault) return fault->apply();
  velmora::platform::com_ptr<IInspectable> made = factory_for_activation(*activatable);
  if (!made) return E_OUTOFMEMORY;
  *factory = reinterpret_cast<IActivationFactory*>(made.detach());
  return S_OK;
}

// The world and its factories live as long as the process. (Exported by name: the linker's export of every
// symbol leaves the Dll* entry points out, and MinGW's headers declare this one without the attribute.)
#pragma clang diagnostic ignored "-Wdll-attribute-on-redeclaration"
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
