// SPDX-License-Identifier: MIT
#include "control_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "control.h"

namespace forms {

// The Qt side of a windowed control: it holds no state beyond its owner and hands each paint,
// mouse and resize event straight to it.
ControlWidget::ControlWidget(TWinControl& owner) : owner_(owner) {
  // Without tracking, Qt reports movement only while a button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoMousePropagation);
  // Qt no longer clears the background first, so the owner's painting must cover it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ControlWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  owner_.PaintHandle(painter, event->rect());
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
  owner_.HandleMouse(event);
}
void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  owner_.HandleMouse(event);
}
void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
  owner_.HandleMouse(event);
}
void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  owner_.HandleMouse(event);
}
void ControlWidget::resizeEvent(QResizeEvent*) {
  owner_.HandleResize();
}

}  // namespace forms
