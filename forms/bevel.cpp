// SPDX-License-Identifier: MIT
#include "bevel.h"

#include <QPainter>

#include "colors.h"

namespace forms {

namespace {

void DrawFrame(QPainter& painter, const QRect& r, TColor topLeft, TColor bottomRight) {
  painter.fillRect(r.left(), r.top(), r.width() - 1, 1, ToQColor(topLeft));
  painter.fillRect(r.left(), r.top(), 1, r.height() - 1, ToQColor(topLeft));
  painter.fillRect(r.left(), r.bottom(), r.width(), 1, ToQColor(bottomRight));
  painter.fillRect(r.right(), r.top(), 1, r.height(), ToQColor(bottomRight));
}

}  // namespace

void DrawBevel(QPainter& painter, const QRect& rect, TBevelCut cut) {
  if (cut == bvRaised) DrawFrame(painter, rect, clBtnHighlight, clBtnShadow);
  if (cut == bvLowered) DrawFrame(painter, rect, clBtnShadow, clBtnHighlight);
}

void DrawClientEdge(QPainter& painter, const QRect& rect) {
  DrawFrame(painter, rect, clBtnShadow, clBtnHighlight);
  DrawFrame(painter, rect.adjusted(1, 1, -1, -1), cl3DDkShadow, cl3DLight);
}

}  // namespace forms
