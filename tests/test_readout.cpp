// SPDX-License-Identifier: MIT
// The hover readout in the status bar's first panel.
#include "harness.h"
#include "test_main.h"

using namespace forms;

namespace {

// Moves the pointer over the board and compares the text of the status bar's first panel. Water
// sets the text, the background clears it to one space, and other places leave it as it was, so
// the order of moves within a test matters. Further tests cover a drag, the state after the goal,
// and repainting.
QString Readout() {
  return Principal->StatusBar1.PanelText(0);
}

}  // namespace

class ReadoutTest : public QObject {
  Q_OBJECT

 private slots:
  void pointingAtWaterTellsItsLitres_data() {
    QTest::addColumn<int>("bottle");
    QTest::addColumn<QString>("text");
    QTest::newRow("8 litres") << 1 << "Aqui tem 5 litros";
    QTest::newRow("1 litre keeps the plural") << 2 << "Aqui tem 1 litros";
    QTest::newRow("3 litres") << 3 << "Aqui tem 2 litros";
  }
  void pointingAtWaterTellsItsLitres() {
    QFETCH(int, bottle);
    QFETCH(QString, text);
    Program program;
    // All three bottles get some water, so each has a bar to point at.
    for (int b = 1; b <= 3; ++b) Principal->Muda(b, Levels{5, 1, 2}[b - 1]);
    program.Move(Program::Centre(program.Bar(bottle)));
    QCOMPARE(Readout(), text);
    // The air of the same bottle keeps it; the background clears it to one space.
    program.Move(program.Air(bottle));
    QCOMPARE(Readout(), text);
    program.Move(Program::At(Principal->Panel1, QPoint(180, 20)));
    QCOMPARE(Readout(), QStringLiteral(" "));
  }

  void otherPlacesLeaveTheReadoutAlone() {
    Program program;
    // The start-up text is truly empty, unlike the single space that clearing leaves.
    QCOMPARE(Readout(), QString());  // empty at start-up
    program.Move(Program::Centre(Principal->Agua1));
    const QString eight = QStringLiteral("Aqui tem 8 litros");
    QCOMPARE(Readout(), eight);
    // The pointer does not return to the water between these places, so a text lost at one of them
    // would fail right there. Garrafa3 is empty at the start, so its centre is air.
    for (const QPoint where :
         {Program::Centre(Principal->Label1), Program::Centre(Principal->StatusBar1),
          Program::Centre(Principal->Garrafa3), Program::At(Principal->Garrafa1, QPoint(40, -1))}) {
      program.Move(where);
      QCOMPARE(Readout(), eight);
    }
  }

  void aPourAndADragDoNotUpdateIt() {
    Program program;
    const QPoint bar = Program::Centre(Principal->Agua1);
    program.Move(bar);
    program.Press(bar);
    // Captured: passing over the background and the other bars changes nothing.
    program.Move(Program::At(Principal->Panel1, QPoint(180, 20)));
    program.Move(program.Air(2));
    program.Release(program.Air(2));
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    // Bottle 1 now holds 3 litres, but the text still gives the 8 read before the press; only the
    // next hover over water refreshes it.
    QCOMPARE(Readout(), QStringLiteral("Aqui tem 8 litros"));
    program.Move(Program::Centre(Principal->Agua2));
    QCOMPARE(Readout(), QStringLiteral("Aqui tem 5 litros"));
  }

  void afterTheGoalCaptionsClearItAndBarsDoNot() {
    Program program;
    program.Move(Program::Centre(Principal->Agua1));
    Principal->Muda(1, 4);
    Principal->Muda(2, 4);
    Principal->Muda(3, 0);
    Principal->Game(0);
    program.Move(Program::Centre(Principal->Agua2));
    // Bottle 2 holds 4 litres, so an unchanged 8 shows that its bar no longer writes the text.
    QCOMPARE(Readout(), QStringLiteral("Aqui tem 8 litros"));
    program.Move(Program::Centre(Principal->Label2));
    QCOMPARE(Readout(), QStringLiteral(" "));
  }

  void onlyAChangedTextRepaints() {
    Program program;
    int paints = 0;
    struct Counter : QObject {
      int* count;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*count;
        return false;
      }
    } counter;
    // Set before the filter is installed, since the filter writes through this pointer on the
    // first paint.
    counter.count = &paints;
    Principal->StatusBar1.Handle()->installEventFilter(&counter);
    const QPoint bar = Program::Centre(Principal->Agua1);
    program.Move(bar);
    QCoreApplication::processEvents();
    QTRY_COMPARE(paints, 1);
    // The offsets stay within 4 pixels across and 2 down, so the pointer remains on the same water
    // and the text stays equal. Twenty moves must therefore add no paint to the first one.
    for (int i = 0; i < 20; ++i) program.Move(bar + QPoint(i % 5, i % 3));
    QCoreApplication::processEvents();
    QCOMPARE(paints, 1);
  }
};

DORVANTA_TEST_MAIN(ReadoutTest)
#include "test_readout.moc"
