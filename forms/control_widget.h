// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace forms {

class TWinControl;

// The plain window of a windowed control: it paints through its control and routes every mouse
// event there, and never lets an event travel on to its parent widget.
class ControlWidget : public QWidget {
 public:
  explicit ControlWidget(TWinControl& owner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TWinControl& owner_;
};

}  // namespace forms
