/*
 * Models whether the process has joined the multithreaded apartment and makes activation depend on
 * it. One process-wide flag, set through co_increment_mta_usage or set_mta_joined, is read by
 * ro_get_activation_factory and CoGetApartmentType. A thread's own answer takes precedence in
 * CoGetApartmentType alone, so it does not change whether activation succeeds.
 */
#include "platform/standin/apartment.h"

#include <atomic>

#include "platform/com_ptr.h"
#include "platform/standin/activation_registry.h"
#include "platform/standin/counters.h"
#include "platform/standin/fault_registry.h"
#include "platform/standin/hstring.h"

struct CO_MTA_USAGE_COOKIE__ {};

namespace velmora::standin {
namespace {

std::atomic<bool> mta_joined{false};
std::atomic<bool> agile_factories{true};
thread_local std::optional<ApartmentAnswer> thread_apartment;

// Successful joins all receive this one address, which makes the cookie non-null without
// allocating.
CO_MTA_USAGE_COOKIE__ cookie_value;

platform::com_ptr<IInspectable> factory_for_activation(const ActivatableClass& activatable) {
  // The shared factory comes as a raw pointer, so a reference is added to balance the release when
  // the com_ptr goes.
  if (factories_agile()) return platform::com_ptr<IInspectable>::add_ref(activatable.process_factory());
  return activatable.fresh_factory();
}

}  // namespace

HRESULT WINAPI ro_get_activation_factory(HSTRING activatable_class_id, REFIID iid, void** factory) {
  count("activations");
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  // Every call counts, and counts towards a rule's call index; the failures Windows gives by itself come first.
  const std::optional<FiredFault> fault = check_call("RoGetActivationFactory", std::nullopt);
  if (!mta_joined.load()) return CO_E_NOTINITIALIZED;
  const ActivatableClass* activatable = find_activatable_class(hstring_view(activatable_class_id));
  if (activatable == nullptr) return REGDB_E_CLASSNOTREG;
  if (fault) return fault->apply();
  platform::com_ptr<IInspectable> made = factory_for_activation(*activatable);
  if (!made) return E_OUTOFMEMORY;
  // The query takes the caller's reference, and `made` drops its own on return. A fresh factory
  // that lacks the interface therefore goes away here.
  return made->QueryInterface(iid, factory);
}

HRESULT WINAPI co_increment_mta_usage(CO_MTA_USAGE_COOKIE* cookie) {
  count("CoIncrementMTAUsage");
  if (cookie == nullptr) return E_INVALIDARG;
  mta_joined.store(true);
  *cookie = &cookie_value;
  return S_OK;
}

void set_mta_joined(bool joined) { mta_joined.store(joined); }
void set_thread_apartment(std::optional<ApartmentAnswer> answer) { thread_apartment = answer; }
void set_factories_agile(bool agile) { agile_factories.store(agile); }
bool factories_agile() { return agile_factories.load(); }

}  // namespace velmora::standin

HRESULT WINAPI CoGetApartmentType(APTTYPE* type, APTTYPEQUALIFIER* qualifier) {
  velmora::standin::count("CoGetApartmentType");
  if (type == nullptr || qualifier == nullptr) return E_INVALIDARG;
  using velmora::standin::thread_apartment;
  // The thread's own answer wins even when the process has not joined.
  if (thread_apartment) {
    *type = thread_apartment->type;
    *qualifier = thread_apartment->qualifier;
    return S_OK;
  }
  if (velmora::standin::mta_joined.load()) {
    *type = APTTYPE_MTA;
    *qualifier = APTTYPEQUALIFIER_IMPLICIT_MTA;
    return S_OK;
  }
  *type = APTTYPE_CURRENT;
  *qualifier = APTTYPEQUALIFIER_NONE;
  // Both outputs are filled in although the call fails.
  return CO_E_NOTINITIALIZED;
}
