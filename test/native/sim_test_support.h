// Helpers for native tests that drive the simulated world directly through the Windows Runtime ABI, as the
// system does: delegates that record their invocations, activation by class name, and the leak check.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/com_ptr.h"
#include "platform/simulator/simulator.h"
#include "platform/winrt.h"

namespace velmora::test {

using platform::com_ptr;

// A delegate (completion handler or event handler) that counts its invocations and the threads they ran on.
// `Interface` is the delegate interface, `First` and `Second` the types its Invoke takes.
template <class Interface, class First, class Second>
class RecordingDelegate final : public Interface {
 public:
  static com_ptr<RecordingDelegate> make() { return com_ptr<RecordingDelegate>::attach(new RecordingDelegate); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid == platform::interface_id<Interface>() || iid == IUnknown::kIid || iid == IAgileObject::kIid) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override {
    std::lock_guard lock(mutex_);
    ++invocations_;
    threads_.insert(std::this_thread::get_id());
    last_sender_ = static_cast<const void*>(first);
    if constexpr (std::is_pointer_v<Second>) {
      last_arguments_ = second;
    } else {
      last_status_ = second;
    }
    invoked_.notify_all();
    return S_OK;
  }

  // Waits until `count` invocations have happened; false after a generous safety limit (a hung test fails
  // instead of blocking the suite).
  bool wait_for(int count) {
    std::unique_lock lock(mutex_);
    return invoked_.wait_for(lock, std::chrono::seconds(10), [&] { return invocations_ >= count; });
  }

  int invocations() {
    std::lock_guard lock(mutex_);
    return invocations_;
  }
  bool invoked_only_on(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    return threads_.size() == 1 && *threads_.begin() == thread;
  }
  bool invoked_on_other_than(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    return !threads_.empty() && !threads_.contains(thread);
  }
  std::size_t thread_count() {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }
  const void* last_sender() {
    std::lock_guard lock(mutex_);
    return last_sender_;
  }
  IInspectable* last_arguments() {
    std::lock_guard lock(mutex_);
    return last_arguments_;
  }
  ABI::Windows::Foundation::AsyncStatus last_status() {
    std::lock_guard lock(mutex_);
    return last_status_;
  }
  ULONG references() const { return count_.load(); }

 private:
  RecordingDelegate() = default;
  ~RecordingDelegate() = default;

  std::atomic<ULONG> count_{1};
  std::mutex mutex_;
  std::condition_variable invoked_;
  int invocations_ = 0;
  std::set<std::thread::id> threads_;
  const void* last_sender_ = nullptr;
  IInspectable* last_arguments_ = nullptr;  // not owned: only compared, while the invocation's sender lives
  ABI::Windows::Foundation::AsyncStatus last_status_ = ABI::Windows::Foundation::AsyncStatus::Started;
};

namespace wf = ABI::Windows::Foundation;
namespace mc = ABI::Windows::Media::Control;

using ManagerCompletion =
    RecordingDelegate<wf::IAsyncOperationCompletedHandler<mc::GlobalSystemMediaTransportControlsSessionManager*>,
                      platform::ManagerOperation*, wf::AsyncStatus>;
using SessionsChangedRecorder =
    RecordingDelegate<platform::SessionsChangedDelegate, platform::Manager*, mc::ISessionsChangedEventArgs*>;
using MediaChangedRecorder = RecordingDelegate<platform::MediaPropertiesChangedDelegate, platform::Session*,
                                               mc::IMediaPropertiesChangedEventArgs*>;

// The RoGetActivationFactory of combase.dll, found as the system finds it.
inline RoGetActivationFactoryFunction ro_get_activation_factory() {
  HMODULE combase = LoadLibraryA("combase.dll");
  if (combase == nullptr) return nullptr;
  return reinterpret_cast<RoGetActivationFactoryFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(combase, "RoGetActivationFactory")));
}

inline HRESULT join_mta() {
  auto increment = reinterpret_cast<CoIncrementMTAUsageFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryA("ole32.dll"), "CoIncrementMTAUsage")));
  CO_MTA_USAGE_COOKIE cookie = nullptr;
  return increment(&cookie);
}

// Activates a class by name as `Factory`; the HRESULT of RoGetActivationFactory.
template <class Factory>
HRESULT activate(std::u16string_view class_name, com_ptr<Factory>& factory) {
  HSTRING name = nullptr;
  WindowsCreateString(class_name.data(), static_cast<UINT32>(class_name.size()), &name);
  const HRESULT hr = ro_get_activation_factory()(name, platform::interface_id<Factory>(), factory.put_void());
  WindowsDeleteString(name);
  return hr;
}

inline constexpr std::u16string_view kManagerClass =
    u"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

// The text of an HSTRING, which it deletes.
inline std::u16string take_text(HSTRING string) {
  UINT32 length = 0;
  const WCHAR* units = WindowsGetStringRawBuffer(string, &length);
  std::u16string text(units, length);
  WindowsDeleteString(string);
  return text;
}

// Nothing the world or the test made is left alive, and nothing was released too often.
inline void expect_nothing_alive() {
  for (const char* gauge : {"live.objects", "live.strings", "live.bstrs", "live.events", "live.localAllocs"}) {
    EXPECT_EQ(sim::counter(gauge), 0) << gauge;
  }
  EXPECT_EQ(sim::counter("overReleases"), 0);
}

}  // namespace velmora::test
