/*
 * Finds the activation factory of a runtime class and keeps agile ones for reuse by any thread. A
 * request first reads the class's atomic slot; on a miss it activates the factory, tries to store
 * it with one compare-and-swap, then loops to take its reference from the slot. The three class
 * descriptions at the end tie a name, an interface id and a slot together.
 */
#include "platform/activation_factory.h"

#include "platform/runtime_library.h"
#include "platform/unique_handle.h"

namespace velmora::platform {
namespace {

std::atomic<IUnknown*> session_manager_slot{nullptr};
std::atomic<IUnknown*> buffer_slot{nullptr};
std::atomic<IUnknown*> data_reader_slot{nullptr};

constexpr WCHAR kSessionManagerName[] =
    VELMORA_TEXT("Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager");
constexpr WCHAR kBufferName[] = VELMORA_TEXT("Windows.Storage.Streams.Buffer");
constexpr WCHAR kDataReaderName[] = VELMORA_TEXT("Windows.Storage.Streams.DataReader");

// Takes the array itself, so the length is known at compile time and a plain pointer does not
// compile.
template <std::size_t N>
constexpr UINT32 length_of(const WCHAR (&)[N]) {
  // N counts the terminating NUL, which WindowsCreateString must not be given as part of the
  // length.
  return static_cast<UINT32>(N - 1);
}

// RoGetActivationFactory, with the single retry after joining the multithreaded apartment. The system never
// initializes COM on a thread itself; the apartment usage is never decremented, so no cookie is kept.
WinOutcome<com_ptr<IUnknown>> activate(const ActivatableClass& runtime_class) {
  RoGetActivationFactoryFunction ro_get_activation_factory = find_ro_get_activation_factory();
  if (ro_get_activation_factory == nullptr) return failure_without_info(CLASS_E_CLASSNOTAVAILABLE);

  unique_hstring name;
  VELMORA_RETURN_IF_FAILED(WindowsCreateString(runtime_class.name, runtime_class.name_length, name.put()));

  com_ptr<IUnknown> factory;
  HRESULT hr = ro_get_activation_factory(name.get(), runtime_class.factory_iid, factory.put_void());
  if (hr == CO_E_NOTINITIALIZED) {
    if (CoIncrementMTAUsageFunction co_increment_mta_usage = find_co_increment_mta_usage()) {
      CO_MTA_USAGE_COOKIE cookie{};
      // The result is not looked at: if joining did not work, the second activation fails too and
      // its HRESULT is reported below.
      co_increment_mta_usage(&cookie);
    }
    hr = ro_get_activation_factory(name.get(), runtime_class.factory_iid, factory.put_void());
  }
  if (FAILED(hr)) return capture_failure(hr);
  // Guards against a success code that came with a null factory, so callers may use a successful
  // outcome without testing the pointer.
  if (!factory) return failure_without_info(E_POINTER);
  return factory;
}

bool is_agile(const com_ptr<IUnknown>& factory) { return static_cast<bool>(factory.try_query<IAgileObject>()); }

}  // namespace

const ActivatableClass kSessionManagerClass{kSessionManagerName, length_of(kSessionManagerName),
                                            interface_id<ManagerStatics>(), session_manager_slot};
const ActivatableClass kBufferClass{kBufferName, length_of(kBufferName), interface_id<streams::IBufferFactory>(),
                                    buffer_slot};
const ActivatableClass kDataReaderClass{kDataReaderName, length_of(kDataReaderName),
                                        interface_id<streams::IDataReaderStatics>(), data_reader_slot};

WinOutcome<com_ptr<IUnknown>> activation_factory(const ActivatableClass& runtime_class) {
  for (;;) {
    // Acquire pairs with the release half of the exchange below, so a thread that sees the pointer
    // also sees the factory behind it fully set up.
    if (IUnknown* cached = runtime_class.slot.load(std::memory_order_acquire))
      return com_ptr<IUnknown>::add_ref(cached);

    auto activated = activate(runtime_class);
    if (!activated) return activated;
    com_ptr<IUnknown> factory = activated.take_value();
    if (!is_agile(factory)) return factory;

    IUnknown* expected = nullptr;
    // If another thread stored its factory first, the exchange fails and this one's reference is
    // released when `factory` leaves scope; the next pass then returns the winner's.
    if (runtime_class.slot.compare_exchange_strong(expected, factory.get(), std::memory_order_acq_rel)) {
      factory.detach();  // the slot owns this reference for the life of the process
    }
    // Either way the slot is set now: take the reference from it.
  }
}

}  // namespace velmora::platform
