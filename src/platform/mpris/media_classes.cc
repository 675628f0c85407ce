#include "platform/mpris/media_classes.h"

#include "platform/mpris/bus_service.h"
#include "platform/mpris/completed_operation.h"
#include "platform/mpris/manager_object.h"
#include "platform/mpris/text_units.h"
#include "platform/standin/error_info.h"
#include "platform/standin/factory_object.h"

namespace velmora::mpris {
namespace {

namespace mc = ABI::Windows::Media::Control;

class ManagerStaticsObject final : public standin::Object<ManagerStaticsObject, platform::ManagerStatics> {
 public:
  explicit ManagerStaticsObject(standin::FactoryLifetime lifetime)
      : Object(standin::factory_traits("ManagerStatics", lifetime)) {}

  // Waits, on the calling thread, until the bus service has read the players present: the operation it gives
  // is complete. A failure leaves its reason on the calling thread, as a failing Windows call does.
  HRESULT STDMETHODCALLTYPE RequestAsync(platform::ManagerOperation** operation) override {
    if (operation == nullptr) return E_POINTER;
    *operation = nullptr;
    auto service = BusService::obtain();
    if (!service) {
      const StartFailure& failure = service.error();
      standin::leave_error_info({utf16_units(failure.message), utf16_units(failure.message), failure.code});
      return failure.code;
    }
    auto manager = ManagerObject::make(service.take_value());
    if (!manager) return E_OUTOFMEMORY;
    using Operation = standin::AsyncOperation<mc::GlobalSystemMediaTransportControlsSessionManager*>;
    return give_completed<Operation>("ManagerOperation", standin::as_interface<platform::Manager>(std::move(manager)),
                                     operation);
  }
};

}  // namespace

void register_media_classes(standin::ActivationRegistry& registry) {
  registry.emplace(u"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager",
                   standin::activatable_class<ManagerStaticsObject>());
}

}  // namespace velmora::mpris
