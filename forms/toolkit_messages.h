// SPDX-License-Identifier: MIT
// What the toolkit says on standard error: held while it connects, said once after, its notices
// of its own doings left out, and the end of the process when the compositor has gone.
#pragma once

#include <QString>

namespace forms {

// Whether a message of the toolkit's says the connection to the compositor is lost. Qt's Wayland
// plugin ends the process after saying so: Qt 6.4 with status 1, as its X11 plugin does when the
// X server goes, later ones with 255 (and a second thread may say it again in other words). The
// program ends with status 1 on the first such message, whatever the version.
bool WindowSystemLost(const QString& message);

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
