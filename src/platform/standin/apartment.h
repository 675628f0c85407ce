// The COM apartment model and class activation of the stand-in. The process starts outside the multithreaded
// apartment, as a Windows process whose threads never initialized COM: activation fails with
// CO_E_NOTINITIALIZED until CoIncrementMTAUsage has joined it. Any thread.
#pragma once

#include <optional>

#include "platform/standin/com_base.h"
#include "platform/standin/win32_types.h"

namespace velmora::standin {

// The two entry points, reached only through GetProcAddress as on Windows.
//
// RoGetActivationFactory counts "activations"; fails with CO_E_NOTINITIALIZED outside the apartment,
// REGDB_E_CLASSNOTREG for a class no provider registered, then as a scripted "RoGetActivationFactory" fault
// says (each call counts towards a rule's call index, even one that failed before); otherwise gives the class's
// factory queried for `iid` (E_NOINTERFACE when it does not implement it).
HRESULT WINAPI ro_get_activation_factory(HSTRING activatable_class_id, REFIID iid, void** factory);
// Joins the process to the apartment, counts "CoIncrementMTAUsage" and gives a non-null cookie.
HRESULT WINAPI co_increment_mta_usage(CO_MTA_USAGE_COOKIE* cookie);

void set_mta_joined(bool joined);

// The apartment of one thread as CoGetApartmentType reports it.
struct ApartmentAnswer {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
};

// What CoGetApartmentType answers on the calling thread from now on. Without an answer of its own a thread is
// in the implicit multithreaded apartment once the process has joined it, and in none (CO_E_NOTINITIALIZED)
// before. Each thread keeps its own answer; a reset clears only the resetting thread's.
void set_thread_apartment(std::optional<ApartmentAnswer> answer);

// Agile factories live for the process and answer IAgileObject. Non-agile ones are made afresh, and counted
// as live objects, at each activation, so a test sees them released.
void set_factories_agile(bool agile);
bool factories_agile();

}  // namespace velmora::standin
