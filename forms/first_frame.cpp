// SPDX-License-Identifier: MIT
#include "first_frame.h"

#include <QEvent>
#include <QWindow>

#include "platform.h"

namespace forms {

namespace {
constexpr int kMomentMs = 1000;
}

FirstFrameWatch::FirstFrameWatch(QWindow& window, std::function<void(QSize)> showAgain,
                                 std::function<void(QSize)> sizeAgain)
    : QObject(&window),
      window_(window),
      showAgain_(std::move(showAgain)),
      sizeAgain_(std::move(sizeAgain)) {
  moment_.setSingleShot(true);
  moment_.setInterval(kMomentMs);
  connect(&moment_, &QTimer::timeout, this, [this] {
    if (!Waiting() || window_.isExposed()) return;
    shownAgain_ = showingAgain_ = true;
    showAgain_(shownAt_);
  });
  window.installEventFilter(this);
}

bool FirstFrameWatch::Waiting() const {
  return window_.isVisible() && !drawn_ && !shownAgain_;
}

bool FirstFrameWatch::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      // A new surface each time, watched anew; the showing it was shown anew for goes on.
      if (!showingAgain_) {
        shownAt_ = window_.size();
        shownAgain_ = false;
      }
      showingAgain_ = false;
      drawn_ = false;
      suspendedYoung_ = false;
      sinceExposed_.invalidate();
      moment_.stop();
      break;
    case QEvent::Hide:
      moment_.stop();
      break;
    case QEvent::Expose:
      if (window_.isExposed()) {
        // Exposed again after a suspension that came within the moment of its first exposure:
        // the compositor's size for the suspended window is given back.
        if (suspendedYoung_ && sizeAgain_ && window_.size() != exposedAt_) sizeAgain_(shownAt_);
        suspendedYoung_ = false;
        if (!sinceExposed_.isValid()) sinceExposed_.start();
        exposedAt_ = window_.size();
        // The toolkit paints an exposed window as it handles the exposure, and hands the frame
        // to the compositor if the window is still exposed then; a suspension it reads meanwhile
        // keeps the frame back.
        QMetaObject::invokeMethod(
            this, [this] { drawn_ = drawn_ || window_.isExposed(); }, Qt::QueuedConnection);
        moment_.stop();
      } else if (CanBeSuspended(window_)) {
        suspendedYoung_ = sinceExposed_.isValid() && sinceExposed_.elapsed() < kMomentMs;
        if (Waiting() && !moment_.isActive()) moment_.start();
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace forms
