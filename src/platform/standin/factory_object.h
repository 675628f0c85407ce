// Activation factories of the stand-in's runtime classes. An agile factory is made once and lives for the
// process (the system caches agile factories forever); a non-agile one is made afresh at each activation and
// counted as a live object, so a test can see the system release it. Any thread.
#pragma once

#include "platform/standin/activation_registry.h"
#include "platform/standin/object.h"

namespace velmora::standin {

enum class FactoryLifetime { Process, Fresh };

inline ObjectTraits factory_traits(const char* kind, FactoryLifetime lifetime) {
  const bool process = lifetime == FactoryLifetime::Process;
  return ObjectTraits{kind, std::nullopt, process, process};
}

// The registry entry of a factory class constructible from a FactoryLifetime.
template <class Factory>
ActivatableClass activatable_class() {
  ActivatableClass entry;
  entry.process_factory = []() -> IInspectable* {
    static Factory* const instance = new Factory(FactoryLifetime::Process);
    return instance;
  };
  entry.fresh_factory = []() {
    return platform::com_ptr<IInspectable>::attach(make_object<Factory>(FactoryLifetime::Fresh).detach());
  };
  return entry;
}

}  // namespace velmora::standin
