// SPDX-License-Identifier: MIT
#include <QScreen>

#include "facts.h"
#include "window_system.h"

namespace forms {

QRect AvailableArea(const QScreen& screen) {
  const QRect area = screen.availableGeometry();
  if (!FreeAreaCornerUnscaled()) return area;
  // A screen's own corner is in the X server's pixels on every release, and an X server's pixel
  // is a device pixel: the free area's offset within the screen is scaled as its size is.
  const QPoint corner = screen.geometry().topLeft();
  return {(area.topLeft() - corner) / screen.devicePixelRatio() + corner, area.size()};
}

}  // namespace forms
