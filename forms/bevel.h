// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include "colors.h"

class QPainter;

namespace forms {

enum TBevelCut { bvNone, bvLowered, bvRaised };

// Borders of windowed controls; a panel takes bsNone or bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using TBorderStyle = TFormBorderStyle;

// A 1-pixel bevel along the inside of the rectangle, light top and left for a raised one, and
// another just inside it; a bvNone outer one takes no room.
void DrawBevel(QPainter& painter, const QRect& rect, TBevelCut outer, TBevelCut inner = bvNone);

// The system's 2-pixel sunken edge of a single-bordered window along the inside of the rectangle,
// on a window whose surroundings are `around`.
void DrawClientEdge(QPainter& painter, const QRect& rect, TColor around);

}  // namespace forms
