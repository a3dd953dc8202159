// SPDX-License-Identifier: MIT
#include "drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "control.h"
#include "dispatch.h"

namespace forms::drag {

namespace {

struct Target {
  TControl* control = nullptr;
  QPoint at;  // in the target's client coordinates
};

// The topmost visible, enabled control under a screen point: the windowed control there, or the
// graphic child of it whose full bounds hold the point.
Target FindTarget(QPoint global) {
  TWinControl* windowed = TWinControl::FromHandle(QApplication::widgetAt(global));
  if (!windowed || !windowed->Enabled()) return {};
  const QPoint client = windowed->Handle()->mapFromGlobal(global) - windowed->ClientOrigin();
  if (TControl* child = windowed->ControlAtPos(client))
    return {child, client - child->BoundsRect().topLeft()};
  return {windowed, client};
}

bool Accepts(const Target& target, TControl& source, TDragState state) {
  bool accept = false;
  if (target.control && target.control->OnDragOver)
    Dispatch(target.control->OnDragOver, target.control, &source, target.at.x(), target.at.y(),
             state, accept);
  return accept;
}

class Tracker : public QObject {
 public:
  bool Active() const { return source_ != nullptr; }

  void Begin(TControl& source) {
    if (Active()) return;
    TControl* root = &source;
    while (root->Parent()) root = root->Parent();
    if (!root->IsWindowed()) return;
    QWidget* window = static_cast<TWinControl*>(root)->Handle()->window();
    source_ = &source;
    grabber_ = window;
    target_ = {};
    window->grabMouse();
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (QWidget::mouseGrabber() != grabber_) {
      Finish();  // someone else has the pointer now
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        if (!watched->isWidgetType()) return false;  // its window sees it first, then a widget
        if (watched != grabber_) {
          Finish();
          return false;
        }
        Mouse(static_cast<QMouseEvent&>(*event));
        return true;
      case QEvent::ShortcutOverride:
        event->accept();  // claimed, so no shortcut fires; the key itself is swallowed next
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return true;  // the pointer is captured: no key reaches a window
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        if (watched == grabber_) Finish();
        return false;
      case QEvent::WindowStateChange:
        if (watched == grabber_ && grabber_->isMinimized()) Finish();
        return false;
      default:
        return false;
    }
  }

 private:
  void Mouse(QMouseEvent& event) {
    const QPoint global = event.globalPosition().toPoint();
    if (event.type() == QEvent::MouseMove) {
      Move(global);
    } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
      Drop();  // on the target of the last movement; other buttons' presses and releases do nothing
    }
  }

  void Move(QPoint global) {
    const Target found = FindTarget(global);
    target_ = found;
    const bool accept = Accepts(found, *source_, TDragState::dsDragMove);
    if (Active())
      QApplication::changeOverrideCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  }

  void Drop() {
    TControl* source = source_;
    const Target target = target_;
    // The capture and the cursor go first: the drop handler may open a modal box.
    Finish();
    if (Accepts(target, *source, TDragState::dsDragMove))
      Dispatch(target.control->OnDragDrop, target.control, source, target.at.x(), target.at.y());
  }

  void Finish() {
    if (!Active()) return;
    qApp->removeEventFilter(this);
    if (grabber_) grabber_->releaseMouse();
    QApplication::restoreOverrideCursor();
    source_ = nullptr;
    grabber_ = nullptr;
    target_ = {};
  }

  TControl* source_ = nullptr;
  QPointer<QWidget> grabber_;
  Target target_;
};

Tracker& TheTracker() {
  static Tracker tracker;
  return tracker;
}

}  // namespace

void Begin(TControl& source) {
  TheTracker().Begin(source);
}
bool Active() {
  return TheTracker().Active();
}

}  // namespace forms::drag
