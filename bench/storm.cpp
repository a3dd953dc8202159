// SPDX-License-Identifier: MIT
// The cost of input: paint events and CPU time for a storm of 10,000 pointer moves over the board
// and 1,000 pours, on the offscreen platform. A regression shows as a bigger number.
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <ctime>

#include "harness.h"
#include "test_main.h"

namespace {

struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

double CpuSeconds() {
  return double(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

class Storm : public QObject {
  Q_OBJECT

 private slots:
  void storm() {
    Program program;
    BoxWatcher watcher;
    PaintCounter counter;
    qApp->installEventFilter(&counter);

    // Back and forth over water, air and background: the readout changes now and then.
    double cpu = CpuSeconds();
    for (int i = 0; i < 10000; ++i) {
      const int x = 20 + (i * 7) % 320;
      const int y = 60 + (i * 13) % 220;
      program.Move(QPoint(x, y + 20));
      QCoreApplication::processEvents();
    }
    const double moveCpu = CpuSeconds() - cpu;
    const int movePaints = counter.paints;

    counter.paints = 0;
    cpu = CpuSeconds();
    const Pour cycle[] = {{1, 2}, {2, 3}, {3, 1}};
    for (int i = 0; i < 1000; ++i) {
      Levels levels = program.CurrentLevels();
      if (levels == kGoal) program.Key(Qt::Key_F2), levels = kStart;
      const Pour pour = cycle[i % 3];
      if (levels[pour.from - 1] == 0) continue;
      program.Pour(pour.from, pour.to);
      QCoreApplication::processEvents();
    }
    const double pourCpu = CpuSeconds() - cpu;
    std::printf("storm: 10000 pointer moves: %d paint events, %.3f s CPU\n", movePaints, moveCpu);
    std::printf("storm: 1000 pours: %d paint events, %.3f s CPU, %d moves counted\n",
                counter.paints, pourCpu, ContaJogadas);
    std::fflush(stdout);
    QVERIFY(movePaints > 0);
  }
};

DORVANTA_TEST_MAIN(Storm)
#include "storm.moc"
