// SPDX-License-Identifier: MIT
#include "panel.h"

#include <QPainter>
#include <QWidget>

namespace forms {

// Keeps a panel's border and bevel styles and paints from them. The setters store a value and then
// call Invalidate, while BorderWidth and PaintWindow read what was stored.
TPanel::TPanel() {
  SetColor(clBtnFace);
}

void TPanel::SetBorderStyle(TBorderStyle style) {
  // Stored first, because BorderWidth answers from this field.
  borderStyle_ = style;
  // The client area moves with the border, and the children with it.
  SetBounds(Left(), Top(), Width(), Height());
  // Widget positions include the client origin: with an origin of (2, 2), a control at (10, 10)
  // has its widget moved to (12, 12).
  for (QObject* child : Handle()->children())
    if (auto* widget = qobject_cast<QWidget*>(child))
      if (auto* control = FromHandle(widget); control && control != this)
        widget->move(control->BoundsRect().topLeft() + ClientOrigin());
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  Invalidate();
}

QMargins TPanel::BorderWidth() const {
  return borderStyle_ == bsSingle ? QMargins(2, 2, 2, 2) : QMargins();
}

void TPanel::PaintWindow(QPainter& painter) {
  const QRect client = ClientRect().translated(ClientOrigin());
  if (borderStyle_ == bsSingle)
    DrawClientEdge(painter, Handle()->rect(), Parent() ? Parent()->Color() : Color());
  painter.fillRect(client, ToQColor(Color()));
  DrawBevel(painter, client, bevelOuter_, bevelInner_);
}

}  // namespace forms
