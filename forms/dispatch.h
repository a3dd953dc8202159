// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <utility>

namespace forms {

// Shows an exception that escaped a handler; defined by the application object.
void ShowHandlerException(const std::exception& e) noexcept;
void ShowUnknownHandlerException() noexcept;

// Every call from the layer into a program's handler goes through here, so that no exception
// unwinds through the toolkit's frames (its libraries are built without exception support).
template <class Handler, class... Args>
void Dispatch(const Handler& handler, Args&&... args) noexcept {
  // An event no handler was assigned to does nothing; a lambda handed in is never empty.
  if constexpr (requires { handler.operator bool(); })
    if (!handler) return;
  try {
    handler(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    ShowHandlerException(e);
  } catch (...) {
    ShowUnknownHandlerException();
  }
}

}  // namespace forms
