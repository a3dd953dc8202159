// SPDX-License-Identifier: MIT
#include "platform.h"

#include <QGuiApplication>

namespace forms {

bool OnWayland() {
  // "wayland", or a variant for one graphics stack such as "wayland-egl".
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ChooseWindowSystem() {
  // Wayland stays the fallback, should the X server turn the connection down.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

}  // namespace forms
