// SPDX-License-Identifier: MIT
#include "first_frame.h"

#include <QEvent>
#include <QWindow>

#include "platform.h"

namespace forms {

namespace {
constexpr int kMomentMs = 1000;
}

FirstFrameWatch::FirstFrameWatch(QWindow& window, std::function<void(QSize)> showAgain)
    : QObject(&window), window_(window), showAgain_(std::move(showAgain)) {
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
      moment_.stop();
      break;
    case QEvent::Hide:
      moment_.stop();
      break;
    case QEvent::Expose:
      if (window_.isExposed()) {
        // The toolkit paints an exposed window as it handles the exposure, and hands the frame
        // to the compositor if the window is still exposed then; a suspension it reads meanwhile
        // keeps the frame back.
        QMetaObject::invokeMethod(
            this, [this] { drawn_ = drawn_ || window_.isExposed(); }, Qt::QueuedConnection);
        moment_.stop();
      } else if (Waiting() && !moment_.isActive() && CanBeSuspended(window_)) {
        moment_.start();
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace forms
