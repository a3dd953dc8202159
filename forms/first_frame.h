// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>
#include <functional>

class QWindow;

namespace forms {

// Where a compositor may suspend a window that has not shown its first frame yet, and the
// toolkit then draws nothing into it (UnshownWindowsMayBeSuspended), neither would move again:
// so a window shown that loses its exposure before it has been active (the compositor activates
// a window once it is on the screen), and has not got it back a moment later, is shown anew, on
// a new surface, by `showAgain`, told the size it was shown at: the compositor may have configured
// the suspended window to a size of its own, which the toolkit takes even for a window of fixed
// size. The moment is for a first frame that reached the compositor just before the window was
// suspended: the compositor then shows the window and lifts the suspension.
class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QWindow& window, std::function<void(QSize shownAt)> showAgain);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Stuck() const;

  QWindow& window_;
  std::function<void(QSize)> showAgain_;
  QTimer moment_;
  QSize shownAt_;
  bool exposed_ = false;  // since last shown
  bool active_ = false;   // since last shown
};

}  // namespace forms
