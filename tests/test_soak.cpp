// SPDX-License-Identifier: MIT
// Tens of thousands of seeded random user actions on every window, with the game's invariants
// checked after each one. The seed is printed; DORVANTA_SOAK_SEED and DORVANTA_SOAK_EVENTS
// replay or lengthen a run.
#include <cstdio>
#include <random>

#include "forms/drag.h"
#include "harness.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"
#include "test_main.h"

using namespace forms;

namespace {

unsigned EnvNumber(const char* name, unsigned fallback) {
  bool ok = false;
  const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private slots:
  void randomInputKeepsTheGameSound() {
    const unsigned seed = EnvNumber("DORVANTA_SOAK_SEED", 20261215);
    const unsigned events = EnvNumber("DORVANTA_SOAK_EVENTS", 50000);
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };

    Program program;
    BoxWatcher watcher;
    // Beside the board, not in front of it: a window in front of the bottles takes the drops.
    Obje->Window()->move(620, 60);
    About->Window()->move(620, 420);
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const int keys[] = {Qt::Key_F2,   Qt::Key_Escape, Qt::Key_Alt,   Qt::Key_J,   Qt::Key_U,
                        Qt::Key_V,    Qt::Key_Return, Qt::Key_Space, Qt::Key_F10, Qt::Key_Tab,
                        Qt::Key_Down, Qt::Key_Enter,  Qt::Key_O,     Qt::Key_D,   Qt::Key_N};
    Qt::MouseButtons held;
    QWindow* pressedIn = nullptr;
    int lastCount = 0;
    int newGames = 0;
    int moves = 0;

    for (unsigned event = 0; event < events; ++event) {
      // Mostly the board, where the game is; now and then the other windows.
      TForm* form = Principal;
      if (pick(8) == 0) form = pick(2) ? static_cast<TForm*>(About) : static_cast<TForm*>(Obje);
      if (!form->Showing()) form = Principal;
      // While a button is down the window that took the press gets the pointer, as under X.
      QWindow* window = held ? pressedIn : form->Window()->windowHandle();
      // Anywhere in the window, frames and status bar included, and a little beyond it; on the
      // board, half the time somewhere in or around a bottle, so that pours happen.
      QPoint at(pick(form->Window()->width() + 20) - 10, pick(form->Window()->height() + 20) - 10);
      if (form == Principal && pick(2)) {
        const int bottle = 1 + pick(3);
        const QRect rect = program.Bottle(bottle).BoundsRect();
        at = pick(2) ? Program::At(program.Bottle(bottle),
                                   QPoint(pick(rect.width() + 4) - 4, pick(rect.height() + 4) - 4))
                     : Program::Centre(program.Bar(bottle));
      }
      const Qt::MouseButton button = buttons[pick(3)];
      switch (pick(24)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
          QTest::mouseMove(window, at);
          break;
        case 5:
        case 6:
          if (held & button) break;
          held |= button;
          pressedIn = window;
          QTest::mousePress(window, button, {}, at);
          break;
        case 7:
        case 8:
          if (!(held & button)) break;
          held &= ~button;
          QTest::mouseRelease(window, button, {}, at);
          break;
        case 9:
          if (held) break;
          QTest::mouseDClick(window, button, {}, at);
          break;
        case 10: {
          const Qt::KeyboardModifiers modifiers = pick(3) == 0 ? Qt::AltModifier : Qt::NoModifier;
          // F2 (first in the list) is rare, so that games get the time to reach the goal.
          const int key = pick(60) == 0 ? keys[0] : keys[1 + pick(std::size(keys) - 1)];
          QTest::keyClick(window, Qt::Key(key), modifiers);
          break;
        }
        case 11: {
          // A new game now and then, so that games get the time to reach the goal.
          TMenuItem* items[] = {&Principal->ObjetivosdoJogo1, &Principal->Sobre1,
                                &Principal->Novojogo1};
          items[pick(60) == 0 ? 2 : pick(2)]->Click();
          break;
        }
        case 12:
          (pick(2) ? static_cast<TForm*>(About) : static_cast<TForm*>(Obje))->Window()->close();
          break;
        case 13:
          // Another window takes the pointer away, and the pointer moves on.
          Obje->Handle()->grabMouse();
          QTest::mouseMove(window, at);
          QTest::mouseMove(window, at + QPoint(1, 1));
          Obje->Handle()->releaseMouse();
          break;
        case 14:
          MakeActive(pick(2) ? Obje->Window() : Principal->Window());
          break;
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
          // A deliberate pour from a bottle with water onto another, menus closed first.
          if (held) break;
          if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
          {
            const Levels levels = program.CurrentLevels();
            // Half the time as a player who knows the way, so that games are won too.
            int from = 1 + pick(3);
            while (levels[from - 1] == 0) from = 1 + from % 3;
            int to = 1 + (from + pick(2)) % 3;
            if (const std::optional<Pour> best = TowardsGoal(levels); best && pick(2))
              from = best->from, to = best->to;
            const QPoint target = levels[to - 1] == kCapacities[to - 1]
                                      ? Program::At(program.Bottle(to), QPoint(40, -1))
                                      : program.Air(to);
            QTest::mousePress(program.MainWindow(), Qt::LeftButton, {},
                              Program::Centre(program.Bar(from)));
            QTest::mouseMove(program.MainWindow(), target);
            QTest::mouseRelease(program.MainWindow(), Qt::LeftButton, {}, target);
          }
          break;
        case 15:
          if (pick(4) == 0) {
            Principal->Window()->showMinimized();
            Principal->Window()->showNormal();
            MakeActive(Principal->Window());
          }
          break;
      }
      if (QWidget* popup = QApplication::activePopupWidget(); popup && !held && pick(3) == 0)
        popup->close();

      // The game's invariants.
      const Levels levels = program.CurrentLevels();
      for (int i = 0; i < 3; ++i)
        QVERIFY2(levels[i] >= 0 && levels[i] <= kCapacities[i], qPrintable(QString::number(event)));
      QCOMPARE(levels[0] + levels[1] + levels[2], 8);
      if (ContaJogadas < lastCount) {
        QCOMPARE(ContaJogadas, 0);  // only a new game lowers the count
        QCOMPARE(levels, kStart);
        ++newGames;
      }
      moves += std::max(0, ContaJogadas - lastCount);
      lastCount = ContaJogadas;
      QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: %1").arg(ContaJogadas));
      // A drag holds the pointer and the cursor, and nothing else does.
      QCOMPARE(drag::Active(), QWidget::mouseGrabber() == Principal->Window());
      QCOMPARE(drag::Active(), QApplication::overrideCursor() != nullptr);
    }
    // Let go of everything: no drag may outlive its left button.
    for (const Qt::MouseButton button : buttons)
      if (held & button) QTest::mouseRelease(pressedIn, button);
    QVERIFY(!drag::Active());
    QVERIFY(!QWidget::mouseGrabber());
    // Every box the run raised was a verdict, shown on the goal; and the run played: it poured,
    // won and began new games (a run this long always does; a short replay may not).
    for (const SeenBox& box : watcher.Seen()) {
      QCOMPARE(box.title, QStringLiteral("Dorvanta"));
      QCOMPARE(box.levels, kGoal);
    }
    if (events >= 10000) {
      QVERIFY(moves > 0);
      QVERIFY(!watcher.Seen().empty());
      QVERIFY(newGames > 0);
    }
    // Straight to the output: the test log stops printing after many toolkit warnings.
    std::printf("soak: seed %u, %u events, %d moves, %zu games won, %d new games\n", seed, events,
                moves, watcher.Seen().size(), newGames);
    std::fflush(stdout);
  }
};

DORVANTA_TEST_MAIN(SoakTest)
#include "test_soak.moc"
