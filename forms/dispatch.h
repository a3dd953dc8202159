// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <exception>
#include <utility>

namespace forms {

// Shows an exception that escaped a handler; defined by the application object.
void ShowHandlerException(const std::exception& e) noexcept;
void ShowUnknownHandlerException() noexcept;

// What the controls marked live say, kept while the outermost handler call runs; the texts a
// handler changed are spoken once, together, when it ends, and before the box of an exception
// opens. Only while assistive technology listens.
class SpokenChanges {
 public:
  SpokenChanges() noexcept;
  ~SpokenChanges() { Speak(); }
  SpokenChanges(const SpokenChanges&) = delete;
  SpokenChanges& operator=(const SpokenChanges&) = delete;
  void Speak() noexcept;

 private:
  bool open_ = true;
  bool outermost_ = false;
  QStringList before_;
};

// Every call from the layer into a program's handler goes through here, so that no exception
// unwinds through the toolkit's frames (its libraries are built without exception support).
template <class Handler, class... Args>
void Dispatch(const Handler& handler, Args&&... args) noexcept {
  // An event no handler was assigned to does nothing; a lambda handed in is never empty.
  if constexpr (requires { handler.operator bool(); })
    if (!handler) return;
  SpokenChanges spoken;
  try {
    handler(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    spoken.Speak();
    ShowHandlerException(e);
  } catch (...) {
    spoken.Speak();
    ShowUnknownHandlerException();
  }
}

}  // namespace forms
