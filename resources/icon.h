// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>

// The application icon at its own size, 32 x 32, with a transparent background.
QPixmap ApplicationIcon();
