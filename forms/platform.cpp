// SPDX-License-Identifier: MIT
#include "platform.h"

#include <QGuiApplication>

namespace forms {

bool OnWayland() {
  // "wayland", or a variant for one graphics stack such as "wayland-egl".
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace forms
