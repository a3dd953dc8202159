// SPDX-License-Identifier: MIT
// Starts the program as its entry point does (without running the loop) and drives it with
// synthesized events at real window coordinates.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "forms/application.h"
#include "game/principal.h"
#include "oracle.h"

namespace forms {
class TControl;
}

// Makes the window the toolkit's active one at once, or none (nullptr), as the window system's
// activation would: on the offscreen platform nothing else does. Qt 6.5 deprecates the call for
// programs; the tests need it in every version.
void MakeActive(QWidget* window);

// What a modal box showed while it was open.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString moves;  // the status bar's move count at that moment
  Levels levels{};
};

// As the toolkit's accessibility bridge does once a screen reader is there: the program then
// tells of its changes. No platform plugin of the tests has a bridge of its own.
void ListenWithAssistiveTechnology(bool listening);

class Program {
 public:
  // Creates the application object and the three windows; shows and activates the main one.
  Program();
  ~Program();

  QWindow* MainWindow() const;
  Levels CurrentLevels() const;

  // A point in the window of the control: client coordinates of a windowed control, or the
  // control's own coordinates for a graphic one.
  static QPoint At(const forms::TControl& control, QPoint local);
  static QPoint Centre(const forms::TControl& control);
  // A point in the free part of a bottle, above its water.
  QPoint Air(int bottle) const;
  forms::TLabel& Bar(int bottle) const;
  forms::TPanel& Bottle(int bottle) const;

  void Press(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers = {});
  void Move(QPoint pos);
  void Release(QPoint pos, Qt::MouseButton button = Qt::LeftButton);
  // Presses on the source's water, moves to the target's air and releases the left button.
  void Pour(int from, int to);
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) { Key(key, modifiers, MainWindow()); }
  void Key(int key, Qt::KeyboardModifiers modifiers, QWindow* window);

  QImage Grab() const;

 private:
  std::unique_ptr<forms::TApplication> application_;
};

// The board once bottle 1 holds 3 litres and bottle 2 is full (Muda(1, 3), Muda(2, 5)): pixels
// in client coordinates and the colour each must have. The first one that `pixel` reports in
// another colour, described, or an empty string.
QString FirstWrongBoardPixel(const std::function<QRgb(QPoint)>& pixel);

// Closes every modal box that opens while an action runs, and tells what each showed. Boxes
// exist only inside their own loop, so a short repeating timer looks for them.
class BoxWatcher {
 public:
  explicit BoxWatcher(std::function<void(QMessageBox&)> whileOpen = {});
  ~BoxWatcher();
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<SeenBox> seen_;
};
