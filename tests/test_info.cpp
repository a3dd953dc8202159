// SPDX-License-Identifier: MIT
// The Objectives and About windows: keys, showing and hiding, scrolling and the picture.
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "forms/dispatch.h"
#include "forms/drag.h"
#include "forms/exception.h"
#include "harness.h"
#include "icon.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"
#include "test_main.h"

using namespace forms;

namespace {

TForm* InfoWindow(const QString& name) {
  return name == "Obje" ? static_cast<TForm*>(Obje) : static_cast<TForm*>(About);
}

TButton& Voltar(const QString& name) {
  return name == "Obje" ? Obje->Button1 : About->Button1;
}

// Shows the window the way its menu entry does and makes it the active one. It is moved off the
// bottles: a window in front of them would take the drops.
void Open(Program& program, const QString& name) {
  if (name == "Obje")
    Principal->ObjetivosdoJogo1.Click();
  else
    Principal->Sobre1.Click();
  TForm* form = InfoWindow(name);
  form->Window()->move(620, 100);
  MakeActive(form->Window());
  QVERIFY(QTest::qWaitForWindowExposed(form->Window()));
  QTRY_COMPARE(QApplication::focusWidget(), Voltar(name).Handle());
  Q_UNUSED(program);
}

void AddWindows() {
  QTest::addColumn<QString>("window");
}

// A window system that turns a window's activation down: the window never hears of it.
class ActivationTurnedDown : public QObject {
 public:
  explicit ActivationTurnedDown(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
  }
  bool asked = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::WindowActivate) return false;
    asked = true;
    return true;
  }

 private:
  QWidget* window_;
};

}  // namespace

class InfoTest : public QObject {
  Q_OBJECT

 private slots:
  void keysOfTheVoltarButton_data() {
    AddWindows();
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("hides");
    for (const char* window : {"Obje", "About"}) {
      const auto row = [&](const char* name, int key, Qt::KeyboardModifiers modifiers, bool hides) {
        QTest::addRow("%s %s", window, name)
            << QString::fromLatin1(window) << key << modifiers << hides;
      };
      row("Enter", Qt::Key_Enter, Qt::KeypadModifier, true);
      row("Return", Qt::Key_Return, {}, true);
      row("Space", Qt::Key_Space, {}, true);
      row("V", Qt::Key_V, {}, true);
      row("Alt+V", Qt::Key_V, Qt::AltModifier, true);
      row("Escape", Qt::Key_Escape, {}, false);
      row("X", Qt::Key_X, {}, false);
    }
  }
  void keysOfTheVoltarButton() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, hides);
    Program program;
    Open(program, window);
    TForm* form = InfoWindow(window);
    program.Key(key, modifiers, form->Window()->windowHandle());
    if (hides) {
      QTRY_VERIFY(!form->Showing());
    } else {
      // Timers fire in the order they fall due: one started now fires after any click the key
      // could have animated (100 ms), however slow the machine.
      bool after = false;
      QTimer::singleShot(150, [&after] { after = true; });
      QTRY_VERIFY(after);
      QVERIFY(form->Showing());
    }
    QVERIFY(Principal->Showing());
  }

  void mainMenuKeysReachTheMainWindow_data() {
    AddWindows();
    QTest::newRow("Obje") << "Obje";
    QTest::newRow("About") << "About";
  }
  void mainMenuKeysReachTheMainWindow() {
    QFETCH(QString, window);
    Program program;
    // F2 starts a new game from the information window.
    program.Pour(1, 2);
    Open(program, window);
    QWindow* info = InfoWindow(window)->Window()->windowHandle();
    program.Key(Qt::Key_F2, {}, info);
    QCOMPARE(program.CurrentLevels(), kStart);
    QCOMPARE(ContaJogadas, 0);
    QVERIFY(InfoWindow(window)->Showing());
    // Alt with a main-menu letter opens that menu of the main window.
    program.Key(Qt::Key_U, Qt::AltModifier, info);
    QTRY_VERIFY(Principal->Ajuda1.Action()->menu()->isVisible());
    Principal->Ajuda1.Action()->menu()->close();
    // F10, and Alt alone, open the main window's first menu for the keyboard.
    Open(program, window);
    program.Key(Qt::Key_F10, {}, info);
    QTRY_VERIFY(Principal->Jogo1.Action()->menu()->isVisible());
    Principal->Jogo1.Action()->menu()->close();
    Open(program, window);
    QTest::keyPress(info, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(info, Qt::Key_Alt);
    QTRY_VERIFY(Principal->Jogo1.Action()->menu()->isVisible());
    Principal->Jogo1.Action()->menu()->close();
  }

  // Keys can reach the main window before the toolkit has made it the active window (on
  // Wayland, the focus comes first and the activation after a round trip): its menu keys work
  // all the same.
  void mainMenuKeysWorkBeforeTheMainWindowIsActive() {
    Program program;
    Open(program, "Obje");
    QVERIFY(!Principal->Window()->isActiveWindow());
    program.Key(Qt::Key_J, Qt::AltModifier);
    QTRY_VERIFY(Principal->Jogo1.Action()->menu()->isVisible());
    Principal->Jogo1.Action()->menu()->close();
  }

  // A menu key from an information window waits for the main window to come to the front; once
  // the player goes on without it, the key is forgotten and a later activation opens nothing.
  void aMenuKeyIsForgottenOnceThePlayerGoesOn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another window activated") << "window";
    QTest::newRow("the program loses the focus") << "focus";
    QTest::newRow("a click") << "click";
  }
  void aMenuKeyIsForgottenOnceThePlayerGoesOn() {
    QFETCH(QString, how);
    Program program;
    Open(program, "Obje");
    QWindow* info = Obje->Window()->windowHandle();
    {
      ActivationTurnedDown turnedDown(Principal->Window());
      program.Key(Qt::Key_J, Qt::AltModifier, info);
      QTRY_VERIFY(turnedDown.asked);
      if (how == "window") {
        MakeActive(Obje->Window());
      } else if (how == "focus") {
        // What the toolkit does when the window system says no window of the program has
        // the focus any longer.
        MakeActive(nullptr);
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &inactive);
      } else {
        QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(5, 5));
      }
    }
    MakeActive(Principal->Window());
    QCoreApplication::sendPostedEvents();  // where the menu key's action would run
    QVERIFY(!Principal->Jogo1.Action()->menu()->isVisible());
    // A menu key asked for afresh still works.
    program.Key(Qt::Key_J, Qt::AltModifier, info);
    QTRY_VERIFY(Principal->Jogo1.Action()->menu()->isVisible());
    Principal->Jogo1.Action()->menu()->close();
  }

  void menuKeysDoNothingDuringADragOrUnderTheVerdict() {
    Program program;
    Open(program, "Obje");
    QWindow* info = Obje->Window()->windowHandle();
    program.Pour(1, 2);
    program.Press(Program::Centre(Principal->Agua2));
    QVERIFY(drag::Active());
    program.Key(Qt::Key_F2, {}, info);
    program.Key(Qt::Key_J, Qt::AltModifier, info);
    QVERIFY(drag::Active());
    QVERIFY(!QApplication::activePopupWidget());
    program.Release(Program::Centre(Principal->Agua2));
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    BoxWatcher watcher([&](QMessageBox&) { program.Key(Qt::Key_F2, {}, info); });
    forms::Dispatch([] { throw Exception(QStringLiteral("x")); });
    QCOMPARE(watcher.Seen().size(), size_t(1));
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
  }

  void showsAgainAndAgainAndTheMenuOnlyRaisesIt() {
    Program program;
    for (const char* name : {"Obje", "About"}) {
      for (int i = 0; i < 4; ++i) {
        Open(program, name);
        QVERIFY(InfoWindow(name)->Showing());
        Open(program, name);  // already visible: stays, comes to the front
        QCOMPARE(QApplication::activeWindow(), InfoWindow(name)->Window());
        QTest::mouseClick(Voltar(name).Handle(), Qt::LeftButton);
        QVERIFY(!InfoWindow(name)->Showing());
      }
    }
    QCOMPARE(program.CurrentLevels(), kStart);
    // A size the user gave the window outlives hiding it.
    Open(program, "Obje");
    Obje->Window()->resize(300, 200);
    Obje->Close();
    Open(program, "Obje");
    QCOMPARE(Obje->Window()->size(), QSize(300, 200));
  }

  void labelsMeasureTheirTextWhenTheirWindowShows() {
    Program program;
    // The About window is hidden: its text is not measured yet, so no font was loaded for it.
    QCOMPARE(About->Label1.BoundsRect().size(), QSize(0, 0));
    Open(program, "About");
    QVERIFY(About->Label1.Width() > 40 && About->Label1.Height() > 10);
    // A label joining a window already shown measures itself at once.
    TLabel late;
    late.SetFont(About->Label1.Font());
    late.SetCaption(About->Label1.Caption());
    late.SetParent(About);
    QCOMPARE(late.BoundsRect().size(), About->Label1.BoundsRect().size());
  }

  void voltarKeepsTheFocus() {
    Program program;
    Open(program, "Obje");
    QTest::mouseClick(Obje->Window()->windowHandle(), Qt::LeftButton, {},
                      Program::Centre(Obje->Label4));
    QCOMPARE(QApplication::focusWidget(), Obje->Button1.Handle());
    QTest::keyClick(Obje->Window()->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Obje->Button1.Handle());
  }

  void objectivesScrollWhenSmallerThanTheirContents() {
    Program program;
    Open(program, "Obje");
    QScrollArea* scroll = Obje->ScrollBox();
    const QRect label = Obje->Label8.BoundsRect();
    const QSize extent = Obje->ChildrenExtent();
    QCOMPARE(extent.height(), 249);                           // the button's bottom
    QVERIFY(extent.width() >= 343 && extent.width() <= 346);  // the widest text line
    Obje->Window()->resize(300, 200);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    // Labels and button scroll together; their own places do not change.
    const QPoint before =
        Program::At(Obje->Button1, QPoint()) - Program::At(Obje->Label8, QPoint());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QVERIFY(Obje->Handle()->y() < 0);
    QCOMPARE(Program::At(Obje->Button1, QPoint()) - Program::At(Obje->Label8, QPoint()), before);
    QCOMPARE(Obje->Label8.BoundsRect(), label);
    Obje->Window()->resize(500, 400);
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    Obje->Window()->showMaximized();
    QTRY_VERIFY(Obje->Window()->isMaximized());
    QCOMPARE(Obje->Handle()->pos(), QPoint(0, 0));
    QCOMPARE(Obje->Label8.BoundsRect(), label);
  }

  void windowFrames() {
    Program program;
    const Qt::WindowFlags obje = Obje->Window()->windowFlags();
    QVERIFY(obje.testFlag(Qt::WindowMinimizeButtonHint) &&
            obje.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(Obje->Window()->pos(), QPoint(195, 106));
    const Qt::WindowFlags about = About->Window()->windowFlags();
    QCOMPARE(about & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!about.testFlag(Qt::WindowMinimizeButtonHint) &&
            !about.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(about.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(About->Window()->pos(), QPoint(179, 140));
    QCOMPARE(About->Handle()->size(), QSize(369, 193));
    Open(program, "About");
    QCOMPARE(About->Window()->minimumSize(), About->Window()->maximumSize());
    QCOMPARE(About->Label6.Caption(), QStringLiteral("Versão: 1.00"));
    // Its font height of 16 is the whole cell, so the auto-sized label is 16 high.
    QCOMPARE(About->Label6.Height(), 16);
    QVERIFY(About->Label6.Font().bold());
    const QRegularExpression credit(QStringLiteral("^\\d\\d\\.\\d\\d\\d-\\d {7}\\S.*\\S$"));
    for (const TLabel* line : {&About->Label2, &About->Label3, &About->Label4})
      QVERIFY2(credit.match(line->Caption()).hasMatch(), qPrintable(line->Caption()));
  }

  void aboutPictureAndBevels() {
    Program program;
    Open(program, "About");
    const QImage image = About->Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto pixel = [&](const TWinControl& control, int x, int y) {
      const QPoint at =
          control.Handle()->mapTo(About->Window(), control.ClientOrigin() + QPoint(x, y));
      return image.pixel(at) & 0xFFFFFF;
    };
    const TWinControl& frame = *About->Image1.Parent();
    const QRgb face = ColorToRGB(clBtnFace) & 0xFFFFFF,
               light = ColorToRGB(clBtnHighlight) & 0xFFFFFF,
               shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF,
               dark = ColorToRGB(cl3DDkShadow) & 0xFFFFFF;
    // The frame: sunken edge outside its client area, then a raised and a lowered bevel.
    QCOMPARE(pixel(frame, -2, 20), shadow);
    QCOMPARE(pixel(frame, -1, 20), dark);
    QCOMPARE(pixel(frame, 0, 20), light);
    QCOMPARE(pixel(frame, 1, 20), shadow);
    QCOMPARE(pixel(frame, 2, 20), face);
    QCOMPARE(pixel(frame, 52, 20), shadow);
    QCOMPARE(pixel(frame, 51, 20), light);
    QCOMPARE(pixel(frame, 20, 52), shadow);
    // Panel2's two bevels.
    QCOMPARE(pixel(About->Panel2, 100, 0), light);
    QCOMPARE(pixel(About->Panel2, 100, 1), shadow);
    QCOMPARE(pixel(About->Panel2, 100, 72), shadow);
    QCOMPARE(pixel(About->Panel2, 100, 71), light);
    QCOMPARE(pixel(About->Panel2, 0, 30), light);
    QCOMPARE(pixel(About->Panel2, 352, 30), shadow);
    // The icon, 8 pixels from the left and top inner edges, 13 from the right and bottom.
    const QImage icon = ApplicationIcon().toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const QRgb want = icon.pixel(x, y);
        if (qAlpha(want) == 0) {
          QCOMPARE(pixel(frame, 8 + x, 8 + y), face);
          continue;
        }
        ++opaque;
        QCOMPARE(pixel(frame, 8 + x, 8 + y), want & 0xFFFFFF);
      }
    QVERIFY(opaque > 300);
    QCOMPARE(About->Image1.PictureRect().translated(About->Image1.BoundsRect().topLeft()),
             QRect(8, 8, 32, 32));
  }
};

DORVANTA_TEST_MAIN(InfoTest)
#include "test_info.moc"
