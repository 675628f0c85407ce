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
// creation reference: while registered, Windows holds its own. Gives the token, or nothing on failure (dropped).
template <class Source, class Handler, class Add>
std::optional<EventRegistrationToken> register_handler(Source* source, Handler* handler, Add add) {
  EventRegistrationToken token{};
  const HRESULT hr = (source->*add)(handler, &token);
  handler->Release();
  if (FAILED(hr)) {
    platform::drop_failure(hr);
    return std::nullopt;
  }
  return token;
}

}  // namespace velmora
