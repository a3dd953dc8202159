// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <functional>

class QWindow;

namespace forms {

// A compositor may suspend a window that has not shown its first frame yet, and the toolkit then
// draws nothing into it (see CanBeSuspended): neither would move again. So a window that loses
// its exposure before its first frame reached the compositor, where it can be suspended, and has
// not got it back a moment later, is shown anew, on a new surface, by `showAgain`, told the size
// it was shown at (the compositor may have configured the suspended window to a size of its own,
// which the toolkit takes even for a window of fixed size). The moment is for a first frame that
// reached the compositor just before the window was suspended: the compositor then shows the
// window and lifts the suspension. Qt 6.11 draws the first frame before it reads a suspension
// that came right behind the first configure, and then takes the suspended window's size: a
// window suspended within the moment of its first exposure is given its size back by
// `sizeAgain`, told the size it was shown at, once exposed again. A window is shown anew at most
// once each time it is shown; one that has been drawn is never: the compositor has it, wherever
// it keeps it (a workspace not on the screen, minimised), and it is not the program's to bring
// back.
class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QWindow& window, std::function<void(QSize shownAt)> showAgain,
                  std::function<void(QSize shownAt)> sizeAgain = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Waiting() const;

  QWindow& window_;
  std::function<void(QSize)> showAgain_;
  std::function<void(QSize)> sizeAgain_;
  QTimer moment_;
  QSize shownAt_;
  QSize exposedAt_;              // its size when last exposed
  QElapsedTimer sinceExposed_;   // since its first exposure this showing
  bool suspendedYoung_ = false;  // suspended within the moment of its first exposure
  bool drawn_ = false;           // a frame of this showing reached the compositor
  bool shownAgain_ = false;      // this showing was shown anew already
  bool showingAgain_ = false;    // the next Show is the one showAgain asked for
};

}  // namespace forms
