// SPDX-License-Identifier: MIT
#include "harness.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/startup.h"
#include "forms/control.h"

using namespace forms;

void MakeActive(QWidget* window) {
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
}

QString FirstWrongBoardPixel(const std::function<QRgb(QPoint)>& pixel) {
  struct Known {
    QPoint at;
    TColor colour;
  };
  static const Known board[] = {
      // Bottle 1's water: 86 rows above its bottom frame, 93 columns; bottle 2's fills it.
      {{18, 192}, clBlue},
      {{110, 192}, clBlue},
      {{18, 277}, clBlue},
      {{110, 277}, clBlue},
      {{130, 132}, clBlue},
      {{222, 278}, clBlue},
      {{18, 191}, clBtnHighlight},  // the panel's bevel above the water
      {{60, 150}, clBtnFace},
      {{111, 200}, cl3DLight},  // the frame right of the water
      // The sunken edge of bottle 3: shadow and dark shadow outside, highlight and light inside.
      {{240, 190}, clBtnShadow},
      {{241, 191}, cl3DDkShadow},
      {{336, 279}, clBtnHighlight},
      {{335, 278}, cl3DLight},
      // Inside it the panel's raised bevel, then the button face.
      {{242, 192}, clBtnHighlight},
      {{334, 277}, clBtnShadow},
      {{280, 230}, clBtnFace},
      // Panel1 leaves a column on the right and a row above the status bar.
      {{352, 100}, clBtnShadow},
      {{353, 100}, clBtnFace},
      {{100, 296}, clBtnShadow},
      {{100, 297}, clBtnFace},
      // Status bar from row 300: panel 0's lowered bevel ends before 200, panel 1's starts there.
      {{0, 300}, clBtnShadow},
      {{197, 305}, clBtnHighlight},
      {{198, 305}, clBtnFace},
      {{200, 305}, clBtnShadow},
      {{250, 300}, clBtnShadow},
  };
  for (const Known& known : board) {
    const QRgb expected = ColorToRGB(known.colour) & 0xFFFFFF, seen = pixel(known.at);
    if (seen != expected)
      return QString("(%1, %2) is %3, not %4")
          .arg(known.at.x())
          .arg(known.at.y())
          .arg(seen, 6, 16, QChar('0'))
          .arg(expected, 6, 16, QChar('0'));
  }
  return {};
}

Program::Program() : application_(std::make_unique<TApplication>()) {
  StartDorvanta();
  Principal->Show();
  MakeActive(Principal->Window());
  if (!QTest::qWaitForWindowExposed(MainWindow())) qFatal("the main window never showed");
}

Program::~Program() {
  QTest::mouseRelease(MainWindow(), Qt::LeftButton);  // QTest's held buttons outlive a test
  application_.reset();
}

QWindow* Program::MainWindow() const {
  return Principal->Window()->windowHandle();
}

Levels Program::CurrentLevels() const {
  return {Principal->Agua1.Height() / 30, Principal->Agua2.Height() / 30,
          Principal->Agua3.Height() / 30};
}

QPoint Program::At(const TControl& control, QPoint local) {
  if (control.IsWindowed()) {
    const auto& windowed = static_cast<const TWinControl&>(control);
    return windowed.Handle()->mapTo(windowed.Handle()->window(), windowed.ClientOrigin() + local);
  }
  const TWinControl* parent = control.Parent();
  return parent->Handle()->mapTo(parent->Handle()->window(),
                                 parent->ClientOrigin() + control.BoundsRect().topLeft() + local);
}

QPoint Program::Centre(const TControl& control) {
  if (control.IsWindowed()) {
    const QRect client = static_cast<const TWinControl&>(control).ClientRect();
    return At(control, client.center());
  }
  // The visible part of a graphic control: its bounds clipped to the parent's client area.
  const QRect visible = control.BoundsRect() & control.Parent()->ClientRect();
  return At(*control.Parent(), visible.center());
}

TLabel& Program::Bar(int bottle) const {
  return bottle == 1 ? Principal->Agua1 : bottle == 2 ? Principal->Agua2 : Principal->Agua3;
}

TPanel& Program::Bottle(int bottle) const {
  return bottle == 1   ? Principal->Garrafa1
         : bottle == 2 ? Principal->Garrafa2
                       : Principal->Garrafa3;
}

QPoint Program::Air(int bottle) const {
  // Just below the top of the client area: above the water unless the bottle is full.
  return At(Bottle(bottle), QPoint(Bottle(bottle).ClientRect().width() / 2, 3));
}

void Program::Press(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QTest::mousePress(MainWindow(), button, modifiers, pos);
}

void Program::Move(QPoint pos) {
  QTest::mouseMove(MainWindow(), pos);
}

void Program::Release(QPoint pos, Qt::MouseButton button) {
  QTest::mouseRelease(MainWindow(), button, {}, pos);
}

void Program::Pour(int from, int to) {
  const QPoint source = Centre(Bar(from));
  const QPoint target = Air(to);
  Move(source);
  Press(source);
  Move((source + target) / 2);
  Move(target);
  Release(target);
}

void ListenWithAssistiveTechnology(bool listening) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

void Program::Key(int key, Qt::KeyboardModifiers modifiers, QWindow* window) {
  QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
}

QImage Program::Grab() const {
  return Principal->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct BoxWatcher::Impl {
  QTimer timer;
};

BoxWatcher::BoxWatcher(std::function<void(QMessageBox&)> whileOpen)
    : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(20);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this, whileOpen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    SeenBox seen{box->windowTitle(),
                 box->text(),
                 box->icon(),
                 Principal ? Principal->StatusBar1.PanelText(1) : QString(),
                 {}};
    if (Principal)
      seen.levels = {Principal->Agua1.Height() / 30, Principal->Agua2.Height() / 30,
                     Principal->Agua3.Height() / 30};
    seen_.push_back(seen);
    if (whileOpen) whileOpen(*box);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->close();
  });
  impl_->timer.start();
}

BoxWatcher::~BoxWatcher() = default;
