// SPDX-License-Identifier: MIT
// What a window system lets a program do: under X11 all of it.
#include "facts.h"
#include "window_system.h"

namespace forms {

bool CanGrabPointer() {
  return !OnWayland();
}

bool CanActivateOwnWindows() {
  return !OnWayland();
}

}  // namespace forms
