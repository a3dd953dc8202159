// SPDX-License-Identifier: MIT
// A window's first frame watched where the compositor may suspend the window before it
// (WatchFirstFrame; mutter 48).
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "choice.h"
#include "facts.h"
#include "window_system.h"

namespace forms {

namespace {

constexpr int kMomentMs = 1000;

class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QWindow& window, std::function<void(QSize)> showAgain)
      : QObject(&window), window_(window), showAgain_(std::move(showAgain)) {
    moment_.setSingleShot(true);
    moment_.setInterval(kMomentMs);
    connect(&moment_, &QTimer::timeout, this, [this] {
      if (stage_ != Stage::kAwaitingFrame || !window_.isVisible() || window_.isExposed()) return;
      stage_ = Stage::kShowingAgain;
      showAgain_(shownAt_);
    });
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // A new surface each time, watched anew; the showing it was shown anew for goes on.
        if (stage_ == Stage::kShowingAgain) {
          stage_ = Stage::kShownAgain;
        } else {
          shownAt_ = window_.size();
          stage_ = Stage::kAwaitingFrame;
        }
        moment_.stop();
        break;
      case QEvent::Hide:
        moment_.stop();
        break;
      case QEvent::Expose:
        if (window_.isExposed()) {
          // The toolkit paints an exposed window as it handles the exposure, and hands the frame
          // to the compositor if the window is still exposed then; a suspension it reads
          // meanwhile keeps the frame back.
          QMetaObject::invokeMethod(
              this,
              [this] {
                if (stage_ == Stage::kAwaitingFrame && window_.isExposed()) stage_ = Stage::kDrawn;
              },
              Qt::QueuedConnection);
          moment_.stop();
        } else if (stage_ == Stage::kAwaitingFrame && window_.isVisible() && !moment_.isActive() &&
                   CanBeSuspended(OfferedShellVersion())) {
          moment_.start();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Where this showing of the window stands.
  enum class Stage {
    kAwaitingFrame,  // shown; no frame has reached the compositor yet
    kDrawn,          // a frame reached it: the compositor has the window
    kShowingAgain,   // shown anew, its next Show is that one
    kShownAgain,     // shown anew once this showing: never again
  };

  QWindow& window_;
  std::function<void(QSize)> showAgain_;
  QTimer moment_;
  QSize shownAt_;
  Stage stage_ = Stage::kAwaitingFrame;
};

}  // namespace

void WatchFirstFrame(QWindow& window, std::function<void(QSize)> showAgain) {
  new FirstFrameWatch(window, std::move(showAgain));
}

}  // namespace forms
