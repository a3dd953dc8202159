// SPDX-License-Identifier: MIT
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "facts.h"
#include "window_system.h"

namespace forms {

namespace {

// Longer than the 100 ms Qt waits for a frame's answer before it takes the window as out of sight.
constexpr int kUnansweredMs = 1000;

// The window whose waiting hide runs now: what it hides or closes goes at once.
QWindow* hidingNow = nullptr;

// A hide waiting for the answer to the window's last frame. Qt 6.4.2 delivers a requested update
// only once no answer is outstanding: from the main thread where none is, else as the frame thread
// has read it, after it freed the frame's callback (so hiding no longer frees it) but while it
// still holds the window's frame lock, which requestUpdate takes. Taken once more, that lock
// tells the thread has let go of the window, which may then be hidden and destroyed.
class FrameAnswerWait : public QObject {
 public:
  FrameAnswerWait(QWindow& window, std::function<void()> hide)
      : QObject(&window), window_(window), hide_(std::move(hide)) {
    window.installEventFilter(this);
    QTimer::singleShot(kUnansweredMs, this, [this] { Hide(); });
    window.requestUpdate();
  }

  void Hide() {
    if (!hide_) return;
    window_.removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
    const std::function<void()> hide = std::exchange(hide_, {});
    window_.requestUpdate();
    QWindow* const outer = std::exchange(hidingNow, &window_);
    hide();
    hidingNow = outer;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || !hide_) return false;
    // No new frame: the window goes.
    Hide();
    return true;
  }

 private:
  QWindow& window_;
  std::function<void()> hide_;
};

FrameAnswerWait* WaitingHide(const QWindow& window) {
  for (QObject* child : window.children())
    if (auto* wait = dynamic_cast<FrameAnswerWait*>(child)) return wait;
  return nullptr;
}

}  // namespace

bool HideOnceFrameAnswered(QWindow& window, std::function<void()> hide) {
  if (!HidingRacesFrameAnswer() || &window == hidingNow || !window.handle() || !window.isVisible())
    return false;
  if (WaitingHide(window)) return true;
  new FrameAnswerWait(window, std::move(hide));
  return true;
}

bool HidesLater(QWidget& window, bool visible) {
  QWindow* handle = window.windowHandle();
  if (!handle) return false;
  if (visible) {
    delete WaitingHide(*handle);
    return false;
  }
  return window.isVisible() && HideOnceFrameAnswered(*handle, [shown = QPointer<QWidget>(&window)] {
           if (shown) shown->hide();
         });
}

}  // namespace forms
