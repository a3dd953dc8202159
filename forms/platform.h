// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Under a Wayland compositor a program can neither grab the pointer for a window that is not a
// popup, nor activate one of its own windows, nor know where on the screen its windows are: the
// compositor keeps all of that. Under X11 it can do all three.
bool OnWayland();

// Before the toolkit starts, unless the user named a platform: on a Wayland desktop that also
// serves X11 (Xwayland), X11, where the window manager honours the designed positions; native
// Wayland where the compositor would show X11 windows enlarged, and so blurred. On Wayland, Qt is
// spared drawing window frames where the compositor draws them. Where the environment names no
// window system at all, says so and ends the program.
void ChooseWindowSystem();

// One line on standard error: no window system could be reached, and the variables that name
// one; then the process ends with status 1.
[[noreturn]] void NoWindowSystem();

// While the toolkit connects to the window system. Qt tries each platform of its list in turn:
// what a platform that gave way said goes with it, so that a fallback that works starts as
// quietly as the first choice would have; what the others said is passed on once connected.
// Qt aborts when none starts: the process says why in one line and ends with status 1 instead.
// Once connected, a message the toolkit repeats back to back is said once.
class ConnectingToWindowSystem {
 public:
  ConnectingToWindowSystem();
  ~ConnectingToWindowSystem();
  ConnectingToWindowSystem(const ConnectingToWindowSystem&) = delete;
  ConnectingToWindowSystem& operator=(const ConnectingToWindowSystem&) = delete;
};

}  // namespace forms
