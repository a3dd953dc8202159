// SPDX-License-Identifier: MIT
#include "form.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "dispatch.h"
#include "menu.h"
#include "window_system/window_system.h"

namespace forms {

namespace {
// How long a frame stands still before it is taken as placed: longer than a window manager
// takes between its steps.
constexpr int kSettlingMs = FORMS_SETTLING_MS;
}  // namespace

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm& form) : form_(form) {}
  TForm& Form() const { return form_; }
  void setVisible(bool visible) override {
    if (!HidesLater(*this, visible)) QWidget::setVisible(visible);
  }

 protected:
  // The window manager reports the frame with the geometry it gives the window once mapped.
  void moveEvent(QMoveEvent*) override { form_.FrameMayBeKnown(); }
  void resizeEvent(QResizeEvent*) override { form_.FrameMayBeKnown(); }

 private:
  TForm& form_;
};

TForm::TForm() : window_(new FormWindow(*this)), layout_(new QVBoxLayout(window_)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(Handle());
  SetColor(clBtnFace);
  ApplyWindowFlags();
}

TForm::~TForm() {
  // The client widget is ours to delete (by TWinControl); take it out of the window first.
  Handle()->setParent(nullptr);
  delete window_;
}

QWidget* TForm::Window() const {
  return window_;
}

TForm* TForm::FromWindow(const QWidget* window) {
  auto* formWindow = dynamic_cast<const FormWindow*>(window);
  return formWindow ? &formWindow->Form() : nullptr;
}

void TForm::SetCaption(const QString& caption) {
  TWinControl::SetCaption(caption);
  window_->setWindowTitle(caption);
}

void TForm::FontChanged() {
  window_->setFont(Font());
}

void TForm::SetPosition(int left, int top) {
  positioned_ = true;
  window_->move(left, top);
}

void TForm::SetClientSize(int width, int height) {
  TControl::SetBounds(Left(), Top(), width, height);
  Handle()->setFixedSize(width, height);
}

void TForm::SetOuterSize(int width, int height) {
  outerSize_ = QSize(width, height);
  Handle()->setMinimumSize(0, 0);
  Handle()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window_->resize(outerSize_);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = borderStyle_ == bsDialog ? Qt::Dialog : Qt::Window;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  const TBorderIcons icons = borderStyle_ == bsDialog ? borderIcons_ & biSystemMenu : borderIcons_;
  if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  window_->setWindowFlags(flags);
  // A single or dialog frame cannot be resized: the window is its menu and its client area.
  layout_->setSizeConstraint(borderStyle_ == bsSizeable ? QLayout::SetDefaultConstraint
                                                        : QLayout::SetFixedSize);
}

void TForm::SetMenu(TMainMenu& menu) {
  menu_ = &menu;
  layout_->setMenuBar(menu.Bar());
}

void TForm::SetAutoScroll(bool autoScroll) {
  if (autoScroll == (scroll_ != nullptr)) return;
  if (autoScroll) {
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);  // the focus belongs to the controls inside
    scroll_->setWidgetResizable(true);
    layout_->removeWidget(Handle());
    scroll_->setWidget(Handle());
    layout_->addWidget(scroll_);
  } else {
    layout_->addWidget(scroll_->takeWidget());
    delete scroll_;
    scroll_ = nullptr;
  }
}

void TForm::UpdateScrollRange() {
  // Scroll bars appear when the client area is smaller than what its children cover.
  if (scroll_) Handle()->setMinimumSize(ChildrenExtent());
}

void TForm::Show() {
  if (!window_->isVisible()) fittedThisShowing_ = false;
  if (!shown_) {
    shown_ = true;
    Loaded();
    UpdateScrollRange();
    Dispatch(OnShow, this);
    PlaceFrame();
  }
  Present();
}

void TForm::Present() {
  window_->show();
  // A toolkit drawing the frame itself may make it as it shows the window, with no move or
  // resize to tell (Qt 6.11 on Wayland).
  FrameMayBeKnown();
  window_->raise();
  window_->activateWindow();
}

void TForm::PlaceFrame() {
  // A window's position is its frame's top-left corner. The toolkit tells the window manager so
  // only for a window placed just before it is created: any later geometry, a layout's included,
  // makes the position the client area's. So it is placed again where it was last put, moved
  // onto the screen should it not fit there.
  layout_->activate();
  if (positioned_) {
    designedAt_ = window_->frameGeometry().topLeft();
    placedAt_ = KeptOnScreen(window_->frameGeometry());
    window_->move(placedAt_);
    placing_ = true;
    framedWhilePlacing_ = placedUnframed_ = false;
    settling_ = new QTimer(window_);
    settling_->setSingleShot(true);
    settling_->setInterval(kSettlingMs);
    QObject::connect(settling_, &QTimer::timeout, [this] { EndPlacing(); });
    settling_->start();
  }
  window_->winId();
  // Shown anew at the size the form gave it: fitted to its frame since it was shown, if it was;
  // else the size it was shown at, which is the user's where the user resized it before.
  WatchFirstFrame(*window_->windowHandle(), [this](QSize shownAt) {
    window_->hide();
    window_->resize(fittedThisShowing_ ? fittedSize_ : shownAt);
    Present();
  });
  // The outer size counts the frame: fitted now if the frame is known, else once the window
  // manager has framed the window. Later showings keep whatever size the user gave it.
  if (!outerSize_.isEmpty()) {
    fittingFrame_ = true;
    FitFrameToOuterSize();
  }
  FrameMayBeKnown();
}

QMargins TForm::FrameMargins() const {
  const QWindow* handle = window_->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

void TForm::FrameMayBeKnown() {
  const QMargins frame = FrameMargins();
  // What the toolkit reports while it asks for a place or size is its own idea of the outcome.
  if (frame.isNull() || asking_) return;
  // A window manager may frame and place a new window in steps: mutter first shows an X11 window
  // at the screen's corner, in a frame that counts its shadow. While it places the window, the
  // frame is kept on the screen from its designed place by the frame's size as it now stands,
  // and every size asked for goes with the place the frame was put at: the toolkit sends the
  // position it last heard of with every size, and a window manager yet to place the window
  // takes it for the place asked for. The placing ends once the frame stands where it was put,
  // or has stood still for a moment wherever the window manager put it; where the window goes
  // after that is the user's. A window manager that frames the window only after that moment
  // (openbox on a busy machine) has it placed again, by the frame it has: until framed, the
  // window was kept on the screen by its client area alone.
  if (placedUnframed_) {
    placedUnframed_ = false;
    placing_ = true;
    settling_->start();
  }
  if (placing_) {
    framedWhilePlacing_ = true;
    const QRect reported = window_->frameGeometry();
    const QPoint at = KeptOnScreen(QRect(designedAt_, reported.size()));
    if (at == placedAt_ && reported.topLeft() == placedAt_) {
      EndPlacing();
    } else {
      if (at != placedAt_) {
        placedAt_ = at;
        Ask([this] { window_->move(placedAt_); });
      }
      settling_->start();
    }
  }
  // A new frame is fitted again while the client area is still the size fitted to the last one;
  // a size the user gave the window is kept.
  if (fittingFrame_ ||
      (!outerSize_.isEmpty() && frame != fittedMargins_ && window_->size() == fittedSize_))
    FitFrameToOuterSize();
}

void TForm::EndPlacing() {
  placing_ = false;
  placedUnframed_ = !framedWhilePlacing_;
  settling_->stop();
}

QPoint TForm::KeptOnScreen(const QRect& frame) const {
  // The least move that puts the frame within the screen's available area; a frame larger than
  // that area keeps its top-left corner on it.
  const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = window_->screen();
  if (!screen) return frame.topLeft();
  const QRect area = AvailableArea(*screen);
  const auto within = [](int at, int size, int start, int end) {
    return std::max(start, std::min(at, end - size));
  };
  return {within(frame.x(), frame.width(), area.left(), area.left() + area.width()),
          within(frame.y(), frame.height(), area.top(), area.top() + area.height())};
}

void TForm::FitFrameToOuterSize() {
  const QMargins frame = FrameMargins();
  if (frame.isNull()) {
    // Not framed yet, or never (no window manager): the whole size is the client area's.
    if (!window_->isVisible()) window_->resize(outerSize_);
    return;
  }
  fittingFrame_ = false;
  fittedMargins_ = frame;
  fittedSize_ = outerSize_.shrunkBy(frame);
  fittedThisShowing_ = true;
  Ask([this] {
    window_->resize(fittedSize_);
    if (placing_) window_->move(placedAt_);
  });
}

void TForm::Ask(const std::function<void()>& request) {
  asking_ = true;
  request();
  asking_ = false;
}

void TForm::Hide() {
  window_->hide();
}

void TForm::Close() {
  window_->close();
}

bool TForm::Showing() const {
  return window_->isVisible();
}

void TForm::PaintWindow(QPainter& painter) {
  painter.fillRect(Handle()->rect(), ToQColor(Color()));
}

}  // namespace forms
