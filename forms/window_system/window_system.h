// SPDX-License-Identifier: MIT
// What the rest of the layer may ask of the window system it runs on: the platform chosen, what
// it lets a program do, how the process may end, and the few ways its windows are shown and
// hidden there. The controls never name a window system; what holds for a toolkit or compositor
// release is named in facts.h.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QScreen;
class QWidget;
class QWindow;

namespace forms {

// Before the toolkit starts: reads the environment, asks the compositor where that is due and
// chooses the platform. Where the environment names no window system at all, says so on standard
// error and ends the process with status 1.
void ChooseWindowSystem();

// While the toolkit connects to the window system. Qt tries each platform of its list in turn:
// what a platform that gave way said goes with it, so that a fallback that works starts as
// quietly as the first choice would have; what the others said is passed on once connected.
// Qt aborts when none starts: the process says why in one line and ends with status 1 instead.
// Once connected, a message the toolkit repeats back to back is said once, and the process ends
// with status 1 on the first word that the connection is lost.
class ConnectingToWindowSystem {
 public:
  ConnectingToWindowSystem();
  ~ConnectingToWindowSystem();
  ConnectingToWindowSystem(const ConnectingToWindowSystem&) = delete;
  ConnectingToWindowSystem& operator=(const ConnectingToWindowSystem&) = delete;
};

// A Wayland compositor keeps the pointer to itself: a program cannot grab it for a window that
// is not a popup, and a drag holds it only through the press's own implicit grab.
bool CanGrabPointer();

// A Wayland compositor decides which window is active: a program cannot activate one of its own
// windows (its menus open in front all the same).
bool CanActivateOwnWindows();

// Whether a program that keeps nothing past its windows ends its process without the toolkit's
// teardown, its windows standing to the end: where that teardown may hang
// (ToolkitTeardownMayHang). Elsewhere it returns from main as any program does.
bool EndsWithoutTeardown();

// Ends the process at once with the status, leaving the toolkit as it stands: standard output
// and error are flushed, and a build with LeakSanitizer first checks for leaks. That check finds
// memory nothing points to any more, what was lost while the program ran; everything still held
// (the toolkit, the windows open at that moment) is reachable and passes, where a normal exit
// would first have destroyed it and found what its destruction lost.
[[noreturn]] void EndProcessNow(int status);

// Where hiding a window races the answer to its last frame (HidingRacesFrameAnswer), runs `hide`
// once no answer is outstanding and the toolkit's frame thread has let go of the window, or
// after a second where the compositor does not answer (the window out of sight); says whether
// `hide` waits. Elsewhere, or for the hide that `hide` itself runs, or while one already waits,
// says no and runs nothing.
bool HideOnceFrameAnswered(QWindow& window, std::function<void()> hide);

// For a window's setVisible: whether a hide waits for the frame's answer (it hides the window
// again then). A window shown again drops the hide still waiting.
bool HidesLater(QWidget& window, bool visible);

// A compositor may suspend a window that has not shown its first frame yet, and the toolkit then
// draws nothing into it (CanBeSuspended in facts.h): neither would move again. So a window that
// loses its exposure before its first frame reached the compositor, where it can be suspended,
// and has not got it back a moment later, is shown anew, on a new surface, by `showAgain`, told
// the size it was shown at (the compositor may have configured the suspended window to a size of
// its own, which the toolkit takes even for a window of fixed size). The moment is for a first
// frame that reached the compositor just before the window was suspended: the compositor then
// shows the window and lifts the suspension. A window is shown anew at most once each time it is
// shown; one that has been drawn is never: the compositor has it, wherever it keeps it (a
// workspace not on the screen, minimised), and it is not the program's to bring back. The watch
// lasts as long as the window.
void WatchFirstFrame(QWindow& window, std::function<void(QSize shownAt)> showAgain);

// The part of a screen that windows may use, clear of the desktop's panels, in the toolkit's
// pixels.
QRect AvailableArea(const QScreen& screen);

}  // namespace forms
