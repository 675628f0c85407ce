// The event handler objects the monitor registers with Windows: agile, counted COM delegates (see
// platform/agile_delegate.h), and the one way they are registered.
#pragma once

#include <optional>

#include "platform/agile_delegate.h"
#include "platform/windows_failure.h"
#include "platform/winrt.h"

namespace velmora {

template <class Delegate, class Derived>
using AgileHandler = platform::AgileDelegate<Delegate, Derived>;

// Registers `handler` through `add` (a member of Source such as add_SessionsChanged), then lets go of the
// creation reference: while registered, Windows holds its own. Gives the token or the failure, captured before
// anything else runs on this thread.
template <class Source, class Handler, class Add>
platform::WinOutcome<EventRegistrationToken> register_handler(Source* source, Handler* handler, Add add) {
  EventRegistrationToken token{};
  const HRESULT hr = (source->*add)(handler, &token);
  platform::WinOutcome<EventRegistrationToken> registered =
      FAILED(hr) ? platform::WinOutcome<EventRegistrationToken>(platform::capture_failure(hr)) : token;
  handler->Release();
  return registered;
}

// The same, for a registration whose failure is dropped: the token, or nothing.
template <class Source, class Handler, class Add>
std::optional<EventRegistrationToken> register_handler_or_drop(Source* source, Handler* handler, Add add) {
  auto registered = register_handler(source, handler, add);
  if (!registered) return std::nullopt;
  return registered.value();
}

}  // namespace velmora
