// SPDX-License-Identifier: MIT
#include "first_frame.h"

#include <QEvent>
#include <QWindow>

namespace forms {

namespace {
constexpr int kMomentMs = 1000;
}

FirstFrameWatch::FirstFrameWatch(QWindow& window, std::function<void(QSize)> showAgain)
    : QObject(&window), window_(window), showAgain_(std::move(showAgain)) {
  moment_.setSingleShot(true);
  moment_.setInterval(kMomentMs);
  connect(&moment_, &QTimer::timeout, this, [this] {
    if (Stuck()) showAgain_(shownAt_);
  });
  connect(&window, &QWindow::activeChanged, this, [this] { active_ |= window_.isActive(); });
  window.installEventFilter(this);
}

bool FirstFrameWatch::Stuck() const {
  return window_.isVisible() && !window_.isExposed() && !active_;
}

bool FirstFrameWatch::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      shownAt_ = window_.size();
      [[fallthrough]];
    case QEvent::Hide:
      // A new surface each time, watched anew.
      exposed_ = active_ = false;
      moment_.stop();
      break;
    case QEvent::Expose:
      if (window_.isExposed())
        exposed_ = true;
      else if (exposed_ && Stuck() && !moment_.isActive())
        moment_.start();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace forms
