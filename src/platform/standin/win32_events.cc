// CreateEventW, SetEvent, WaitForSingleObject and CloseHandle over a mutex and a condition variable. Waits with
// INFINITE block on the condition variable until the event is set: no polling, no time-out.
#include "platform/standin/win32_events.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/standin/com_base.h"
#include "platform/standin/counters.h"
#include "platform/standin/fault_registry.h"
#include "platform/standin/runtime_mode.h"
#include "platform/standin/win32_types.h"

namespace velmora::standin {
namespace {

constexpr DWORD kWaitTimeout = 0x102;

struct Win32Event {
  std::mutex mutex;
  std::condition_variable signalled;
  bool manual_reset = true;
  bool set = false;
};

// Open handles, and (test mode) the closed ones kept until the next reset so their addresses stay unique.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<Win32Event>> open;
  std::vector<std::shared_ptr<Win32Event>> closed;
};

HandleTable& handles() {
  static auto* instance = new HandleTable;
  return *instance;
}

// A waiter or setter keeps the event alive even if another thread closes the handle meanwhile.
std::shared_ptr<Win32Event> find_event(HANDLE handle) {
  HandleTable& table = handles();
  std::lock_guard lock(table.mutex);
  auto found = table.open.find(handle);
  return found == table.open.end() ? nullptr : found->second;
}

DWORD invalid_handle() {
  count("invalidHandles");
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

bool wait_until_set(Win32Event& event, DWORD milliseconds) {
  std::unique_lock lock(event.mutex);
  const auto is_set = [&event] { return event.set; };
  if (milliseconds == INFINITE) {
    event.signalled.wait(lock, is_set);
  } else if (!event.signalled.wait_for(lock, std::chrono::milliseconds(milliseconds), is_set)) {
    return false;
  }
  if (!event.manual_reset) event.set = false;
  return true;
}

}  // namespace

void forget_closed_events() {
  std::vector<std::shared_ptr<Win32Event>> closed;
  HandleTable& table = handles();
  std::lock_guard lock(table.mutex);
  closed.swap(table.closed);
}

}  // namespace velmora::standin

using velmora::standin::count;

HANDLE WINAPI CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, PCWSTR name) {
  if (auto fault = velmora::standin::check_call("Win32.CreateEventW", std::nullopt)) {
    SetLastError(static_cast<DWORD>(fault->code));
    return nullptr;
  }
  auto event = std::make_shared<velmora::standin::Win32Event>();
  event->manual_reset = manualReset != FALSE;
  event->set = initialState != FALSE;
  HANDLE handle = event.get();
  {
    auto& table = velmora::standin::handles();
    std::lock_guard lock(table.mutex);
    table.open.emplace(handle, std::move(event));
  }
  count("events.created");
  count("live.events");
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI SetEvent(HANDLE handle) {
  auto event = velmora::standin::find_event(handle);
  if (event == nullptr) {
    velmora::standin::invalid_handle();
    return FALSE;
  }
  {
    std::lock_guard lock(event->mutex);
    event->set = true;
  }
  if (event->manual_reset) {
    event->signalled.notify_all();
  } else {
    event->signalled.notify_one();
  }
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  count("waits");
  auto event = velmora::standin::find_event(handle);
  if (event == nullptr) return velmora::standin::invalid_handle();
  return velmora::standin::wait_until_set(*event, milliseconds) ? WAIT_OBJECT_0 : velmora::standin::kWaitTimeout;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  std::shared_ptr<velmora::standin::Win32Event> event;
  {
    auto& table = velmora::standin::handles();
    std::lock_guard lock(table.mutex);
    auto found = table.open.find(handle);
    if (found != table.open.end()) {
      event = std::move(found->second);
      table.open.erase(found);
      if (velmora::standin::in_test_mode()) table.closed.push_back(event);
    }
  }
  if (event == nullptr) {
    count("overReleases");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  count("events.closed");
  count("live.events", -1);
  return TRUE;
}

// Waits as WaitForSingleObject does; a single-threaded apartment would also dispatch incoming calls meanwhile,
// which the stand-in, having no other apartments, never receives. Counts every pumping wait, and those asked to
// dispatch calls (an application STA needs the flag) apart.
HRESULT WINAPI CoWaitForMultipleHandles(DWORD flags, DWORD timeout, ULONG handleCount, HANDLE* handles, DWORD* index) {
  count("CoWaitForMultipleHandles");
  if ((flags & COWAIT_DISPATCH_CALLS) != 0) count("CoWaitForMultipleHandles.dispatchCalls");
  if (handles == nullptr || index == nullptr || handleCount != 1) return E_INVALIDARG;
  auto event = velmora::standin::find_event(handles[0]);
  if (event == nullptr) {
    velmora::standin::invalid_handle();
    return E_HANDLE;
  }
  if (!velmora::standin::wait_until_set(*event, timeout)) return RPC_S_CALLPENDING;
  *index = 0;
  return S_OK;
}
