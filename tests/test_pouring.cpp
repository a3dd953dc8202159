// SPDX-License-Identifier: MIT
// Pouring by drag and drop, driven by mouse events at real window coordinates.
#include "forms/drag.h"
#include "harness.h"
#include "test_main.h"

using namespace forms;

// Presses on a bottle's water, moves to a target and releases there, then checks the levels, the
// move count and the cursor. One table covers how much a pour moves, one the controls that refuse
// a drop, and one the frame strips of a full bottle that accept it. Each test builds a fresh
// Program and sets the levels before the press; the drag must be active from press to release and
// gone afterwards.
Q_DECLARE_METATYPE(Levels)

namespace {

// Bottles are numbered from 1 while Levels is indexed from 0. The callers in this file pass levels
// that add up to 8 litres.
void SetLevels(const Levels& levels) {
  for (int bottle = 1; bottle <= 3; ++bottle) Principal->Muda(bottle, levels[bottle - 1]);
}

// A full bottle has no air to drop into, so its frame is the place left to aim at. The table
// carries the value as an int, and pours() casts it back.
enum class Spot { Air, TopFrame };

}  // namespace

class PouringTest : public QObject {
  Q_OBJECT

 private slots:
  void pours_data() {
    QTest::addColumn<Levels>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("spot");
    QTest::addColumn<Levels>("after");
    QTest::addColumn<int>("moves");
    const int air = int(Spot::Air), frame = int(Spot::TopFrame);
    QTest::newRow("1 to 2 from the start") << kStart << 1 << 2 << air << Levels{3, 5, 0} << 1;
    QTest::newRow("1 to 3 from the start") << kStart << 1 << 3 << air << Levels{5, 0, 3} << 1;
    // A pour moves the smaller of what the source holds and what the target has room for: here 3
    // of the 5 litres, in the next row 3 - 2 = 1.
    QTest::newRow("2 to 3, three of five fit")
        << Levels{3, 5, 0} << 2 << 3 << air << Levels{3, 2, 3} << 1;
    QTest::newRow("2 to 3, one litre fits")
        << Levels{1, 5, 2} << 2 << 3 << air << Levels{1, 4, 3} << 1;
    QTest::newRow("3 to 1 takes everything")
        << Levels{3, 2, 3} << 3 << 1 << air << Levels{6, 2, 0} << 1;
    QTest::newRow("3 to 2, all fits") << Levels{5, 0, 3} << 3 << 2 << air << Levels{5, 3, 0} << 1;
    // Bottle 2 is full at 5, so nothing flows, yet the accepted drop still raises the count to 1.
    QTest::newRow("onto a full bottle still counts")
        << Levels{3, 5, 0} << 1 << 2 << frame << Levels{3, 5, 0} << 1;
    QTest::newRow("onto its own bottle does nothing")
        << Levels{5, 0, 3} << 1 << 1 << air << Levels{5, 0, 3} << 0;
  }
  void pours() {
    QFETCH(Levels, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, spot);
    QFETCH(Levels, after);
    QFETCH(int, moves);
    Program program;
    SetLevels(before);
    const QPoint source = Program::Centre(program.Bar(from));
    // Points are relative to the client area inside the frame, so y = -1 lies on the top strip.
    const QPoint target =
        Spot(spot) == Spot::Air ? program.Air(to) : Program::At(program.Bottle(to), QPoint(40, -1));
    program.Move(source);
    program.Press(source);
    QVERIFY(drag::Active());
    program.Move(target);
    program.Release(target);
    QVERIFY(!drag::Active());
    QCOMPARE(program.CurrentLevels(), after);
    QCOMPARE(ContaJogadas, moves);
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: %1").arg(moves));
  }

  void dropsOnOtherControlsAreRefused_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("water of another bottle") << "water";
    QTest::newRow("amount caption") << "caption";
    QTest::newRow("background") << "background";
    QTest::newRow("status bar") << "status";
    QTest::newRow("menu bar") << "menu";
    QTest::newRow("source's own water") << "own";
  }
  void dropsOnOtherControlsAreRefused() {
    QFETCH(QString, where);
    Program program;
    // Bottle 3 needs water here, or its bar would offer nothing to aim at in the "water" row.
    SetLevels({5, 0, 3});
    const QPoint target =
        where == "water"        ? Program::Centre(Principal->Agua3)
        : where == "caption"    ? Program::Centre(Principal->Label2)
        : where == "background" ? Program::At(Principal->Panel1, QPoint(180, 20))
        : where == "status"     ? Program::Centre(Principal->StatusBar1)
        : where == "menu" ? Principal->MainMenu1.Bar()->mapTo(Principal->Window(), QPoint(200, 5))
                          : Program::Centre(Principal->Agua1);
    const QPoint source = Program::Centre(Principal->Agua1);
    program.Press(source);
    program.Move(target);
    // The override cursor exists only while a drag runs, so the refusal has to be read before the
    // release; afterwards the pointer must be null again.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    program.Release(target);
    QVERIFY(!drag::Active());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(program.CurrentLevels(), (Levels{5, 0, 3}));
    QCOMPARE(ContaJogadas, 0);
  }

  void fullBottleAcceptsOnlySomeFrameStrips_data() {
    QTest::addColumn<int>("bottle");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<bool>("accepts");
    const bool yes = true, no = false;
    // The top strip accepts on all three bottles and the bottom on none. The sides differ: left
    // for bottle 1, right for bottles 2 and 3.
    QTest::newRow("1 top") << 1 << "top" << yes;
    QTest::newRow("1 left") << 1 << "left" << yes;
    QTest::newRow("1 right") << 1 << "right" << no;
    QTest::newRow("1 bottom") << 1 << "bottom" << no;
    QTest::newRow("2 top") << 2 << "top" << yes;
    QTest::newRow("2 left") << 2 << "left" << no;
    QTest::newRow("2 right") << 2 << "right" << yes;
    QTest::newRow("2 bottom") << 2 << "bottom" << no;
    QTest::newRow("3 top") << 3 << "top" << yes;
    QTest::newRow("3 left") << 3 << "left" << no;
    QTest::newRow("3 right") << 3 << "right" << yes;
    QTest::newRow("3 bottom") << 3 << "bottom" << no;
  }
  void fullBottleAcceptsOnlySomeFrameStrips() {
    QFETCH(int, bottle);
    QFETCH(QString, edge);
    QFETCH(bool, accepts);
    Program program;
    // Each choice fills the bottle under test, and for bottles 2 and 3 it leaves water in bottle 1
    // to serve as the second source.
    const Levels full = bottle == 1 ? kStart : bottle == 2 ? Levels{3, 5, 0} : Levels{5, 0, 3};
    const QSize client = program.Bottle(bottle).ClientRect().size();
    // Both pixels of the 2-pixel frame, at the middle of the edge.
    for (const int offset : {0, 1}) {
      // Offsets 0 and 1 give -2 and -1 on the top and left, and the client size and one beyond it
      // on the right and bottom.
      const QPoint local = edge == "top"     ? QPoint(client.width() / 2, -2 + offset)
                           : edge == "left"  ? QPoint(-2 + offset, client.height() / 2)
                           : edge == "right" ? QPoint(client.width() + offset, client.height() / 2)
                                             : QPoint(client.width() / 2, client.height() + offset);
      const QPoint target = Program::At(program.Bottle(bottle), local);
      // The cursor tells, whatever the source; the full bar itself is one.
      SetLevels(full);
      program.Press(Program::Centre(program.Bar(bottle)));
      program.Move(target);
      QCOMPARE(QApplication::overrideCursor()->shape(),
               accepts ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
      program.Release(target);
      // A bottle's water dropped on its own frame is no move, even where the cursor showed
      // acceptance.
      QCOMPARE(ContaJogadas, 0);
      if (bottle == 1) continue;  // all the water is in bottle 1: nothing else can be dropped
      // From another bottle, an accepted drop counts a move and pours nothing.
      program.Press(Program::Centre(program.Bar(1)));
      program.Move(target);
      program.Release(target);
      QCOMPARE(ContaJogadas, accepts ? 1 : 0);
      QCOMPARE(program.CurrentLevels(), full);
      // The same Program serves both offsets, so without this reset the second pass would start at
      // 1 and fail its check for 0.
      ContaJogadas = 0;
    }
  }
};

DORVANTA_TEST_MAIN(PouringTest)
#include "test_pouring.moc"
