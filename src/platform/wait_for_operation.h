// wait_for_operation: the one blocking wait for asynchronous Windows operations. It blocks the calling thread,
// whatever thread that is, on a manual-reset event with no time-out until the operation has finished, then
// gives its result or its failure. An operation that has already finished costs no event and no handler.
// A thread of a single-threaded apartment (Electron's main thread is one) waits with CoWaitForMultipleHandles,
// which goes on dispatching the COM calls sent to that apartment: were the completion delivered there, a plain
// wait would never see it. Any thread.
#pragma once

#include <new>
#include <optional>

#include "platform/async_operation_traits.h"
#include "platform/com_ptr.h"
#include "platform/completion_handler.h"
#include "platform/unique_handle.h"
#include "platform/windows_failure.h"

namespace velmora::platform {

// The HRESULT of a Win32 error: its low 16 bits in the Win32 facility, or S_OK for 0.
inline HRESULT hresult_from_win32_error(DWORD error) {
  if (error == 0) return S_OK;
  return static_cast<HRESULT>((error & 0x0000FFFFu) | 0x80070000u);
}

namespace detail {

// The COM wait flags for the calling thread's apartment, or nullopt where a plain wait is right: the
// multithreaded and the neutral apartments, and a thread in none. An application STA dispatches no calls
// unless asked to.
inline std::optional<DWORD> pumping_wait_flags() {
  APTTYPE type = APTTYPE_MTA;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return std::nullopt;  // CO_E_NOTINITIALIZED: no apartment
  if (type == APTTYPE_MAINSTA) return COWAIT_DEFAULT;
  if (type != APTTYPE_STA) return std::nullopt;
  return qualifier == APTTYPEQUALIFIER_APPLICATION_STA ? COWAIT_DISPATCH_CALLS : COWAIT_DEFAULT;
}

// Returns once `event` is set. A pumping wait that fails falls back to the plain one: the event belongs to
// this wait and the completion handler sets it later, so returning before then is never an option.
inline void block_until_set(HANDLE event) {
  if (const std::optional<DWORD> flags = pumping_wait_flags()) {
    HANDLE handles[] = {event};
    DWORD signalled = 0;
    const HRESULT hr = CoWaitForMultipleHandles(*flags, INFINITE, 1, handles, &signalled);
    if (SUCCEEDED(hr)) return;
    drop_failure(hr);
  }
  WaitForSingleObject(event, INFINITE);
}

template <class Operation>
WinOutcome<wf::AsyncStatus> read_status(const com_ptr<Operation>& operation) {
  com_ptr<wf::IAsyncInfo> info;
  VELMORA_RETURN_IF_FAILED(operation.query_to(info.put()));
  wf::AsyncStatus status = wf::AsyncStatus::Started;
  VELMORA_RETURN_IF_FAILED(info->get_Status(&status));
  return status;
}

// Blocks until the operation's completion handler has run.
template <class Operation>
WinOutcome<Done> wait_until_completed(const com_ptr<Operation>& operation) {
  using Handler = CompletionHandler<Operation, typename AsyncOperationTraits<Operation>::Delegate>;
  unique_event event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return failure_without_info(hresult_from_win32_error(GetLastError()));

  auto* handler = new (std::nothrow) Handler(event.get());
  if (handler == nullptr) return failure_without_info(E_OUTOFMEMORY);
  const HRESULT hr = operation->put_Completed(handler);
  WinOutcome<Done> registered = FAILED(hr) ? WinOutcome<Done>(capture_failure(hr)) : WinOutcome<Done>(Done{});
  handler->Release();  // from here on Windows holds the handler
  if (!registered) return registered;

  block_until_set(event.get());
  return Done{};
}

}  // namespace detail

// Consumes the caller's reference to the operation.
template <class Operation>
WinOutcome<com_ptr<typename AsyncOperationTraits<Operation>::Result>> wait_for_operation(com_ptr<Operation> operation) {
  using Result = typename AsyncOperationTraits<Operation>::Result;

  auto status = detail::read_status(operation);
  if (!status) return status.take_error();
  // Completed, Canceled and Error are not told apart here: GetResults reports the last two.
  if (status.value() == wf::AsyncStatus::Started) {
    auto completed = detail::wait_until_completed(operation);
    if (!completed) return completed.take_error();
  }

  com_ptr<Result> result;
  VELMORA_RETURN_IF_FAILED(operation->GetResults(result.put()));
  if (!result) return failure_without_info(S_OK);
  return result;
}

}  // namespace velmora::platform
