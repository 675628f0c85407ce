// The runtime classes that can be activated by name, filled by the providers of the stand-in (the generic
// runtime's Buffer and DataReader, the media session provider's manager). Any thread.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/com_ptr.h"

namespace velmora::standin {

struct ActivatableClass {
  // The agile factory: made once, never released (the system caches agile factories for the process).
  IInspectable* (*process_factory)() = nullptr;
  // A new counted factory that does not answer IAgileObject, for worlds that make factories non-agile.
  platform::com_ptr<IInspectable> (*fresh_factory)() = nullptr;
};

using ActivationRegistry = std::unordered_map<std::u16string, ActivatableClass>;

// Null for a class no provider registered.
const ActivatableClass* find_activatable_class(std::u16string_view name);

// Each provider registers its classes here; provider_list.cc calls every provider of this build once.
void register_providers(ActivationRegistry& registry);

}  // namespace velmora::standin
