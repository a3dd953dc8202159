// SPDX-License-Identifier: MIT
#include "drag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "component.h"
#include "control.h"
#include "dispatch.h"
#include "window_system/window_system.h"

namespace forms::drag {

namespace {

struct Target {
  TControl* control = nullptr;
  QPoint at;  // in the target's client coordinates
};

// The topmost visible, enabled control at a widget under the pointer: that windowed control, or
// the graphic child of it whose full bounds hold the point.
Target FindTarget(QWidget* under, QPoint global) {
  TWinControl* windowed = TWinControl::FromHandle(under);
  if (!windowed || !windowed->Enabled()) return {};
  const QPoint client = windowed->Handle()->mapFromGlobal(global) - windowed->ClientOrigin();
  if (TControl* child = windowed->ControlAtPos(client))
    return {child, client - child->BoundsRect().topLeft()};
  return {windowed, client};
}

QWidget* WidgetUnder(QWidget& receiver, const QMouseEvent& event, bool grabbing) {
  // With the pointer captured, the windowing system says which window is on top at a point.
  if (grabbing) return QApplication::widgetAt(event.globalPosition().toPoint());
  // Without, the event comes to the window under the pointer (or to the one pressed in, while a
  // button is held); where the program's windows lie on the screen is not known.
  QWidget* window = receiver.window();
  const QPoint at = receiver.mapTo(window, event.position().toPoint());
  return window->rect().contains(at) ? window->childAt(at) : nullptr;
}

bool Accepts(const Target& target, TControl& source, TDragState state) {
  bool accept = false;
  if (target.control && target.control->OnDragOver)
    Dispatch(target.control->OnDragOver, target.control, &source, target.at.x(), target.at.y(),
             state, accept);
  return accept;
}

QWidget* WindowOf(const TControl& control) {
  const TControl* root = &control;
  while (root->Parent()) root = root->Parent();
  if (!root->IsWindowed()) return nullptr;
  return static_cast<const TWinControl*>(root)->Handle()->window();
}

class Tracker : public QObject {
 public:
  using QObject::QObject;
  bool Active() const { return source_ != nullptr; }

  void Begin(TControl& source) {
    if (Active()) return;
    QWidget* window = WindowOf(source);
    if (!window) return;
    source_ = &source;
    window_ = window;
    target_ = {};
    tracking_ = !performing_;
    if (!tracking_) return;  // assistive technology drops at once: no pointer to follow
    // Where the program can, the window captures the pointer until the drag ends.
    grabbing_ = CanGrabPointer();
    if (grabbing_) window->grabMouse();
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    qApp->installEventFilter(this);
  }

  void Finish() {
    if (!Active()) return;
    if (tracking_) {
      qApp->removeEventFilter(this);
      if (grabbing_ && window_) window_->releaseMouse();
      QApplication::restoreOverrideCursor();
    }
    source_ = nullptr;
    window_ = nullptr;
    target_ = {};
    grabbing_ = tracking_ = false;
  }

  void Perform(TControl& source, TControl& target) {
    if (!CouldStart(source) || !WindowOf(target)) return;
    performing_ = true;
    const QPoint centre = source.BoundsRect().size().isEmpty()
                              ? QPoint()
                              : QRect(QPoint(), source.BoundsRect().size()).center();
    Dispatch(source.OnMouseDown, &source, TMouseButton::mbLeft, TShiftState(), centre.x(),
             centre.y());
    performing_ = false;
    if (source_ != &source) return Finish();  // the press started no drag of it
    // Over the target's client area, as a release there would be.
    const QRect client =
        target.IsWindowed() ? static_cast<TWinControl&>(target).ClientRect() : target.BoundsRect();
    target_ = {&target, QRect(QPoint(), client.size()).center()};
    Drop();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (grabbing_ && QWidget::mouseGrabber() != window_) {
      Finish();  // someone else has the pointer now
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        if (!watched->isWidgetType()) return false;  // its window sees it first, then a widget
        if (grabbing_ && watched != window_) {
          Finish();
          return false;
        }
        Mouse(static_cast<QWidget&>(*watched), static_cast<QMouseEvent&>(*event));
        return true;
      case QEvent::Leave:
        // Without a capture, a pointer that leaves the window with no button held is out of
        // sight: the drag is lost as when a capture is taken away.
        if (!grabbing_ && watched == window_ && QGuiApplication::mouseButtons() == Qt::NoButton)
          Finish();
        return false;
      case QEvent::ShortcutOverride:
        event->accept();  // claimed, so no shortcut fires; the key itself is swallowed next
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return true;  // the pointer is captured: no key reaches a window
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        if (watched == window_) Finish();
        return false;
      case QEvent::WindowStateChange:
        if (watched == window_ && window_->isMinimized()) Finish();
        return false;
      default:
        return false;
    }
  }

 private:
  void Mouse(QWidget& receiver, QMouseEvent& event) {
    if (event.type() == QEvent::MouseMove) {
      Move(FindTarget(WidgetUnder(receiver, event, grabbing_), event.globalPosition().toPoint()));
    } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
      Drop();  // on the target of the last movement; other buttons' presses and releases do nothing
    }
  }

  void Move(const Target& found) {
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

  TControl* source_ = nullptr;
  QPointer<QWidget> window_;
  bool grabbing_ = false;
  bool tracking_ = false;    // the pointer is followed until the left button's release
  bool performing_ = false;  // a press made for assistive technology
  Target target_;
};

Tracker& TheTracker() {
  // A child of the toolkit's application object: it goes with the toolkit, never after it.
  static QPointer<Tracker> tracker;
  if (!tracker) tracker = new Tracker(qApp);
  return *tracker;
}

}  // namespace

void Begin(TControl& source) {
  TheTracker().Begin(source);
}
bool Active() {
  return TheTracker().Active();
}
void Cancel() {
  TheTracker().Finish();
}

bool CouldStart(const TControl& source) {
  // A press reaches a graphic control where it shows and takes the mouse, in a window that
  // nothing blocks, with every control around it enabled.
  if (Active() || !source.OnMouseDown || source.VisibleRect().isEmpty()) return false;
  for (const TControl* c = &source; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  const QWidget* window = WindowOf(source);
  return window && window->isVisible() && window->isEnabled() &&
         !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void Perform(TControl& source, TControl& target) {
  TheTracker().Perform(source, target);
}

}  // namespace forms::drag
