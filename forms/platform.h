// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Under a Wayland compositor a program can neither grab the pointer for a window that is not a
// popup, nor activate one of its own windows, nor know where on the screen its windows are: the
// compositor keeps all of that. Under X11 it can do all three.
bool OnWayland();

// Before the toolkit starts: on a Wayland desktop that also serves X11 (Xwayland), X11, unless
// the user named a platform. Qt's Wayland plugin brings up EGL and Mesa even for a program that
// never draws with OpenGL: on sway it took the first frame from 57 to 273 ms and the resident
// memory from 29 to 80 MB. Under X11 the window manager also honours the designed positions.
void ChooseWindowSystem();

}  // namespace forms
