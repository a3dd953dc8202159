// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Under a Wayland compositor a program can neither grab the pointer for a window that is not a
// popup, nor activate one of its own windows, nor know where on the screen its windows are: the
// compositor keeps all of that. Under X11 it can do all three.
bool OnWayland();

}  // namespace forms
