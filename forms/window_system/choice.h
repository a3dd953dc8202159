// SPDX-License-Identifier: MIT
// Which platform the toolkit is to connect to, chosen before it starts.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "compositor_globals.h"

namespace forms {

// What the environment says of the window systems before the toolkit starts.
struct WindowSystemEnvironment {
  std::optional<QByteArray> platform;  // the user's QT_QPA_PLATFORM, where not empty
  bool display = false;                // DISPLAY names an X server
  bool waylandDisplay = false;         // WAYLAND_DISPLAY names a socket that can be found
  bool waylandSocket = false;          // WAYLAND_SOCKET: a connection a launcher handed over
  bool framesSetting = false;          // the user set QT_WAYLAND_DISABLE_WINDOWDECORATION
};

// Whether the compositor is asked before the toolkit connects: where Wayland may be chosen and
// its socket found. A connection a launcher handed over is the toolkit's alone: it can be taken
// only once.
bool AsksCompositor(const WindowSystemEnvironment& environment);

struct WindowSystemChoice {
  QByteArray platforms;  // for QT_QPA_PLATFORM, first choice first; empty: the user's stands
  bool leaveFramesToCompositor = false;  // QT_WAYLAND_DISABLE_WINDOWDECORATION=1
  bool none = false;                     // no window system can be reached
};

// Unless the user named a platform: on a Wayland desktop that also serves X11 (Xwayland), X11,
// where the window manager honours the designed positions; native Wayland where the compositor
// would show X11 windows scaled, and so blurred, or where a launcher handed over a connection
// to it. The other is the fallback, should the first turn the connection down. On Wayland, Qt is
// spared drawing window frames where the compositor draws them. `compositor` holds its answers,
// where it was asked and answered.
WindowSystemChoice DecideWindowSystem(const WindowSystemEnvironment& environment,
                                      const std::optional<Compositor>& compositor);

// The xdg-shell version the compositor offered when it was asked before the toolkit started;
// nothing where it was not asked or did not answer.
std::optional<uint32_t> OfferedShellVersion();

// One line on standard error: no window system could be reached, and the variables that name
// one; then the process ends with status 1.
[[noreturn]] void NoWindowSystem();

}  // namespace forms
