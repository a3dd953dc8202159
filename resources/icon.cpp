// SPDX-License-Identifier: MIT
#include "icon.h"

#include <QImage>

#include "dorvanta_icon.xpm"

QPixmap ApplicationIcon() {
  // Decoded once: the windows' icon and the About picture both show it.
  static const QImage image(dorvanta_icon_xpm);
  return QPixmap::fromImage(image);
}
