// SPDX-License-Identifier: MIT
#include "icon.h"

#include "dorvanta_icon.xpm"

QPixmap ApplicationIcon() {
  return QPixmap(dorvanta_icon_xpm);
}
