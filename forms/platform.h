// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "compositor.h"

#include <functional>

class QRect;
class QScreen;
class QWidget;
class QWindow;

namespace forms {

// What the window system the toolkit connected to lets a program do, and what it does to it.
// Under X11 a program can do all of it, and none of it is done to it.

// A Wayland compositor keeps the pointer to itself: a program cannot grab it for a window that
// is not a popup, and a drag holds it only through the press's own implicit grab.
bool CanGrabPointer();

// A Wayland compositor decides which window is active: a program cannot activate one of its own
// windows (its menus open in front all the same).
bool CanActivateOwnWindows();

// Qt's Wayland plugin can hang for good in its own teardown: its reading thread may quit holding
// a read of the connection prepared for it just before, and its second reading thread then waits
// for that read forever. Its windows' teardown races that thread too: a frame callback handled
// there while a window is destroyed takes and signals the window's lock and condition as they
// go ("QMutex: destroying locked mutex", Qt 6.4). A program that keeps nothing once its windows
// go may end its process without that teardown (EndProcessNow).
bool ToolkitTeardownMayHang();

// Qt 6.4.2's Wayland plugin reads the compositor's answer to a window's last frame on a thread of
// its own and frees it there without the lock under which hiding the window frees it too: a
// window hidden just as that answer is read has it freed twice, and the process aborts in the
// Wayland library (wl_proxy_unref: Assertion proxy->refcount > 0). Qt 6.4.3 mended it.
bool HidingRacesFrameAnswer();

// Where hiding races the frame's answer, runs `hide` once no answer to the window's last frame is
// outstanding and the frame thread has let go of the window, or after a second where the
// compositor does not answer (the window out of sight); says whether `hide` waits. Elsewhere, or
// for the hide that `hide` itself runs, or while one already waits, says no and runs nothing.
bool HideOnceFrameAnswered(QWindow& window, std::function<void()> hide);

// For a window's setVisible: whether a hide waits for the frame's answer (it hides the window
// again then). A window shown again drops the hide still waiting.
bool HidesLater(QWidget& window, bool visible);

// A Wayland compositor may suspend a window that has not shown its first frame yet (mutter 48
// does once the window is 3 s old: a slow start), and Qt 6.8 then draws nothing into it: the
// window would never show (see FirstFrameWatch). Only a window whose shell surface has the
// suspended state can be suspended: where the compositor offers it and the toolkit binds it
// (xdg-shell 6; Qt 6.4 binds 2). The window has a shell surface once it is shown: before, this
// says no.
bool CanBeSuspended(QWindow& window);

// The part of a screen that windows may use, clear of the desktop's panels, in the toolkit's
// pixels. Qt 6.11 gives its corner unscaled on a scaled screen (in X11's pixels, while its size
// is in the toolkit's): it is worked out here from the window system's own figures, as Qt 6.4
// and 6.8 do, the corner's offset within the screen scaled with the rest.
QRect AvailableArea(const QScreen& screen);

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

// Before the toolkit starts: reads the environment, asks the compositor where that is due and
// applies the decision. Where the environment names no window system at all, says so and ends
// the program.
void ChooseWindowSystem();

// One line on standard error: no window system could be reached, and the variables that name
// one; then the process ends with status 1.
[[noreturn]] void NoWindowSystem();

}  // namespace forms
