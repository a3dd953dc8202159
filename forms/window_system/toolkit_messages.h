// SPDX-License-Identifier: MIT
// What the toolkit says on standard error (ConnectingToWindowSystem).
#pragma once

#include <QString>

namespace forms {

// Whether a message of the toolkit's says the connection to the compositor is lost. Qt's Wayland
// plugin ends the process after saying so: Qt 6.4 with status 1, as its X11 plugin does when the
// X server goes, later ones with 255 (and a second thread may say it again in other words). The
// program ends with status 1 on the first such message, whatever the version.
bool WindowSystemLost(const QString& message);

}  // namespace forms
