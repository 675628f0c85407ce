/*
 * Makes the session manager class available for activation and answers its requests for a manager.
 * Registration ties the class name to ManagerStaticsObject; RequestAsync then makes a
 * ManagerObject and passes it to start_async as the operation's result.
 */
#include "platform/simulator/media_classes.h"

#include "platform/simulator/manager_object.h"
#include "platform/standin/async_operation.h"
#include "platform/standin/factory_object.h"

namespace velmora::sim {
namespace {

namespace mc = ABI::Windows::Media::Control;

class ManagerStaticsObject final : public standin::Object<ManagerStaticsObject, platform::ManagerStatics> {
 public:
  // The lifetime comes from whoever activates the class and is passed on through the factory
  // traits.
  explicit ManagerStaticsObject(standin::FactoryLifetime lifetime)
      : Object(standin::factory_traits("ManagerStatics", lifetime)) {}

  HRESULT STDMETHODCALLTYPE RequestAsync(platform::ManagerOperation** operation) override {
    if (operation == nullptr) return E_POINTER;
    *operation = nullptr;
    if (auto fault = standin::check_call("ManagerStatics.RequestAsync", scope())) return fault->apply();
    // The manager exists, and is listed for the world's events, before the operation is started,
    // so it can receive events before the caller has it.
    auto manager = ManagerObject::make();
    if (!manager) return E_OUTOFMEMORY;
    using Operation = standin::AsyncOperation<mc::GlobalSystemMediaTransportControlsSessionManager*>;
    return standin::start_async<Operation>({"ManagerOperation"}, "ManagerStatics.RequestAsync",
                                           standin::as_interface<platform::Manager>(std::move(manager)), operation);
  }
};

}  // namespace

void register_media_classes(standin::ActivationRegistry& registry) {
  registry.emplace(u"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager",
                   standin::activatable_class<ManagerStaticsObject>());
}

}  // namespace velmora::sim
