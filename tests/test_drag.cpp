// SPDX-License-Identifier: MIT
// How a drag starts, what ends it, and what cannot reach the program while it lasts.
#include "forms/drag.h"
#include "harness.h"
#include "info/aboutunt.h"
#include "test_main.h"

using namespace forms;

// Drives drags through the real main window with simulated mouse and key events, then reads
// drag::Active(), the water levels and the move counter to see what happened. Each test builds its
// own Program, so it starts from a fresh board of 8, 0, 0. A drag begins with a press on a bar of
// water, follows the pointer moves and ends in a drop or a cancellation. A drop pours and counts
// one move, while a cancellation leaves both levels and counter alone.
class DragTest : public QObject {
  Q_OBJECT

 private slots:
  void anyButtonStartsButOnlyTheLeftReleaseDrops_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("left with shift and control")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("middle with alt") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::AltModifier);
  }
  void anyButtonStartsButOnlyTheLeftReleaseDrops() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Program program;
    const QPoint target = program.Air(2);
    program.Press(Program::Centre(Principal->Agua1), button, modifiers);
    QVERIFY(drag::Active());
    program.Move(target);
    if (button != Qt::LeftButton) {
      // Letting go of the button that began the drag does not finish it, so the drag goes on with
      // no button held until a left release arrives.
      program.Release(target, button);
      QVERIFY(drag::Active());
      // Pressing and releasing the left button elsewhere: the drop still goes where the
      // pointer last moved.
      program.Press(target, Qt::LeftButton);
      QVERIFY(drag::Active());
    }
    program.Release(target, Qt::LeftButton);
    QVERIFY(!drag::Active());
    // Bottle 2 takes 5 of the 8 units, which leaves 3. A count of 1 shows that the extra press and
    // release added no move of their own.
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    QCOMPARE(ContaJogadas, 1);
  }

  void secondPressOfADoubleClickStartsADrag() {
    Program program;
    QWindow* window = program.MainWindow();
    const QPoint bar = Program::Centre(Principal->Agua1);
    const QPoint global = window->mapToGlobal(bar);
    // Two presses close enough in time for the toolkit to make the second a double click.
    const int t = QTest::lastMouseTimestamp += 10000;
    // The events are sent with explicit times, since the test depends on them. The jump of 10000
    // ms keeps the first press from pairing with an earlier click, and the second press follows it
    // by only 2 ms.
    qt_handleMouseEvent(window, bar, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, t);
    qt_handleMouseEvent(window, bar, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, {}, t + 1);
    QVERIFY(!drag::Active());
    qt_handleMouseEvent(window, bar, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, t + 2);
    QVERIFY(drag::Active());
    program.Move(program.Air(3));
    program.Release(program.Air(3));
    // Only the second press led to a pour: 3 of the 8 units went into bottle 3. The first press
    // was released on its own bar and moved no water.
    QCOMPARE(program.CurrentLevels(), (Levels{5, 0, 3}));
  }

  void emptyBarCannotBePressedNorHiddenRows() {
    Program program;
    // Bottle 3 is empty: its bar has no height.
    program.Press(Program::Centre(Principal->Garrafa3));
    QVERIFY(!drag::Active());
    program.Release(Program::Centre(Principal->Garrafa3));
    // The lowest rows of a full bar lie under the bottom frame: a press there starts nothing.
    program.Press(Program::At(Principal->Garrafa1, QPoint(40, 237)));
    QVERIFY(!drag::Active());
    program.Release(Program::At(Principal->Garrafa1, QPoint(40, 237)));
  }

  void keysDoNothingDuringADrag_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F2") << int(Qt::Key_F2) << Qt::KeyboardModifiers();
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+J") << int(Qt::Key_J) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers();
  }
  void keysDoNothingDuringADrag() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Program program;
    // The board must differ from the start, or a new game begun by F2 would go unnoticed in the
    // levels.
    program.Pour(1, 2);
    program.Press(Program::Centre(Principal->Agua2));
    program.Key(key, modifiers);
    QVERIFY(drag::Active());
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    // Alt+J and F10 would show themselves here as an open menu, which the levels alone cannot
    // reveal.
    QVERIFY(!QApplication::activePopupWidget());
    program.Move(program.Air(3));
    program.Release(program.Air(3));
    // The interrupted drag still finishes: bottle 3 takes 3 of the 5 units in bottle 2, leaving 2.
    // The count of 2 covers the opening pour and this one, so the key did not reset it either.
    QCOMPARE(program.CurrentLevels(), (Levels{3, 2, 3}));
    QCOMPARE(ContaJogadas, 2);
  }

  void losingTheCaptureCancelsTheDrag_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another window grabs") << "grab";
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("window minimised") << "minimise";
    QTest::newRow("window hidden") << "hide";
  }
  void losingTheCaptureCancelsTheDrag() {
    QFETCH(QString, how);
    Program program;
    program.Press(Program::Centre(Principal->Agua1));
    program.Move(program.Air(2));
    QVERIFY(drag::Active());
    if (how == "grab") {
      About->Show();
      // The grab is taken and given back before the checks below, so they show that the drag was
      // ended for good and does not resume once the mouse is free.
      About->Handle()->grabMouse();
      program.Move(program.Air(3));
      About->Handle()->releaseMouse();
    } else if (how == "deactivate") {
      About->Show();
      MakeActive(About->Window());
    } else if (how == "minimise") {
      Principal->Window()->showMinimized();
    } else {
      Principal->Window()->hide();
    }
    QVERIFY(!drag::Active());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(QWidget::mouseGrabber() != Principal->Window());
    // The button comes up after the cancellation, over a bottle that would have accepted the drop.
    // It must neither pour nor count.
    program.Release(program.Air(2));
    QCOMPARE(program.CurrentLevels(), kStart);
    QCOMPARE(ContaJogadas, 0);
    // The game goes on (with nothing in front of the bottles).
    About->Hide();
    Principal->Window()->showNormal();
    MakeActive(Principal->Window());
    program.Pour(1, 3);
    QCOMPARE(program.CurrentLevels(), (Levels{5, 0, 3}));
    QCOMPARE(ContaJogadas, 1);
  }

  void captureIsReleasedBeforeTheDropRuns() {
    Program program;
    // Both flags start as true, so the checks at the end also fail if the replaced handler is
    // never called.
    bool capturedDuringDrop = true;
    bool cursorDuringDrop = true;
    // The original handler is kept and called from the replacement, so the pour still happens and
    // the final levels can be checked.
    const TDragDropEvent pour = Principal->Garrafa2.OnDragDrop;
    Principal->Garrafa2.OnDragDrop = [&](TComponent* sender, TComponent* source, int x, int y) {
      capturedDuringDrop = QWidget::mouseGrabber() != nullptr;
      cursorDuringDrop = QApplication::overrideCursor() != nullptr;
      pour(sender, source, x, y);
    };
    program.Pour(1, 2);
    QVERIFY(!capturedDuringDrop);
    QVERIFY(!cursorDuringDrop);
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
  }
};

DORVANTA_TEST_MAIN(DragTest)
#include "test_drag.moc"
