#include "platform/standin/activation_registry.h"

namespace velmora::standin {
namespace {

// Built on first use, after every static object of the providers exists; never destroyed.
const ActivationRegistry& registry() {
  static const ActivationRegistry* instance = [] {
    auto* made = new ActivationRegistry;
    register_providers(*made);
    return made;
  }();
  return *instance;
}

}  // namespace

const ActivatableClass* find_activatable_class(std::u16string_view name) {
  const ActivationRegistry& classes = registry();
  auto found = classes.find(std::u16string(name));
  return found == classes.end() ? nullptr : &found->second;
}

}  // namespace velmora::standin
