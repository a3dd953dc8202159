// SPDX-License-Identifier: MIT
// Whole games played with the mouse, checked against an independent model of the puzzle.
#include "forms/drag.h"
#include "harness.h"
#include "test_main.h"

using namespace forms;

// Checks the puzzle's model first, then plays move lists with the mouse and compares the board
// with that model after every pour. The lists are written as text, parsed into a Path and handed
// to the test as data rows, which is why Path is registered as a metatype. Once the goal is
// reached, the single verdict box is examined, and the board must stay frozen until F2 starts a
// new game.
Q_DECLARE_METATYPE(Path)

namespace {

// Each move is read by position: character 0 is the source bottle and character 2 the target, so
// "3>1" becomes from 3, to 1. Numbers must be single digits, with exactly one space between moves.
// An empty text is not accepted, because it splits into one empty piece with no character to read.
Path Parse(const char* moves) {
  Path path;
  for (const QString& move : QString::fromLatin1(moves).split(u' '))
    path.push_back({move.at(0).digitValue(), move.at(2).digitValue()});
  return path;
}

}  // namespace

class GamesTest : public QObject {
  Q_OBJECT

 private slots:
  void modelKnowsThePuzzle() {
    QCOMPARE(Reachable().size(), size_t(16));
    QCOMPARE(ShortestToGoal(), 7);
    const std::vector<Path> seven = PathsToGoal(7);
    QCOMPARE(seven.size(), size_t(1));
    const std::vector<Path> eight = PathsToGoal(8);
    QCOMPARE(eight.size(), size_t(1));
    // Passing both end iterators makes paths of different lengths unequal instead of reading past
    // the shorter one.
    const auto same = [](const Path& a, const Path& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                        [](Pour x, Pour y) { return x.from == y.from && x.to == y.to; });
    };
    QVERIFY(same(seven.front(), Parse("1>2 2>3 3>1 2>3 1>2 2>3 3>1")));
    QVERIFY(same(eight.front(), Parse("1>3 3>2 1>3 3>2 2>1 3>2 1>3 3>2")));
  }

  void playedGamesEndInTheirVerdict_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("7 moves") << Parse("1>2 2>3 3>1 2>3 1>2 2>3 3>1")
                             << QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)");
    QTest::newRow("8 moves") << Parse("1>3 3>2 1>3 3>2 2>1 3>2 1>3 3>2")
                             << QStringLiteral("Parabens!!!");
    // The first two moves lead back to 8, 0, 0, and the seven-move solution follows: 2 + 7 = 9.
    QTest::newRow("9 moves, back to the start first")
        << Parse("1>2 2>1 1>2 2>3 3>1 2>3 1>2 2>3 3>1")
        << QStringLiteral("Legal!!! Mas poderia ser mais rápido...");
    // The second 1>2 finds bottle 2 already full and moves no water, yet counts as a move: 3 + 7 =
    // 10.
    QTest::newRow("10 moves, one onto a full bottle")
        << Parse("1>2 1>2 2>1 1>2 2>3 3>1 2>3 1>2 2>3 3>1")
        << QStringLiteral("Legal!!! Mas poderia ser mais rápido...");
  }
  void playedGamesEndInTheirVerdict() {
    QFETCH(Path, path);
    QFETCH(QString, verdict);
    Program program;
    BoxWatcher watcher;
    Levels expected = kStart;
    for (const Pour pour : path) {
      // Checked before each move, so a verdict that came too early fails the test.
      QVERIFY(watcher.Seen().empty());
      expected = Poured(expected, pour);
      // Onto a full bottle only its top frame strip takes the drop.
      const bool full = expected[pour.to - 1] == kCapacities[pour.to - 1];
      const QPoint target =
          full ? Program::At(program.Bottle(pour.to), QPoint(40, -1)) : program.Air(pour.to);
      const QPoint source = Program::Centre(program.Bar(pour.from));
      program.Move(source);
      program.Press(source);
      program.Move(target);
      program.Release(target);
      const Levels levels = program.CurrentLevels();
      QCOMPARE(levels, expected);
      for (int i = 0; i < 3; ++i) QVERIFY(levels[i] >= 0 && levels[i] <= kCapacities[i]);
      QCOMPARE(levels[0] + levels[1] + levels[2], 8);
    }
    QCOMPARE(watcher.Seen().size(), size_t(1));
    const SeenBox& box = watcher.Seen().front();
    QCOMPARE(box.title, QStringLiteral("Dorvanta"));
    QCOMPARE(box.text, verdict);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.moves, QStringLiteral("Jogadas: %1").arg(path.size()));
    QCOMPARE(box.levels, kGoal);
    // Frozen: the count stays, and no drag starts from the water.
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: %1").arg(path.size()));
    // Bar 1 still holds 4 units at the goal, so the press is refused because the game is over, not
    // because the bar is empty.
    program.Press(Program::Centre(Principal->Agua1));
    QVERIFY(!drag::Active());
    program.Release(Program::Centre(Principal->Agua1));
    program.Pour(1, 3);
    QCOMPARE(program.CurrentLevels(), kGoal);
    QCOMPARE(ContaJogadas, int(path.size()));
    // Until a new game.
    program.Key(Qt::Key_F2);
    program.Pour(1, 3);
    QCOMPARE(program.CurrentLevels(), (Levels{5, 0, 3}));
    QCOMPARE(ContaJogadas, 1);
  }
};

DORVANTA_TEST_MAIN(GamesTest)
#include "test_games.moc"
