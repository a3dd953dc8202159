// SPDX-License-Identifier: MIT
// A process ended at once, the toolkit left standing, keeps what a normal exit gives: its status,
// everything it wrote and, in a sanitizer build, the report of memory it lost.
#include <QTest>
#include <cstdio>
#include <cstring>

#include "child.h"
#include "forms/application.h"
#include "forms/window_system/window_system.h"

namespace {

int* volatile lost = nullptr;

[[gnu::noinline]] void LoseMemory() {
  lost = new int[64];
  lost = nullptr;
}

// A window that says when it goes, then ends the process: the toolkit's own teardown after it,
// which can hang on Wayland, is not what is tried here.
class Telling : public forms::TForm {
 public:
  ~Telling() override {
    std::printf("the windows went");
    forms::EndProcessNow(0);
  }
};

}  // namespace

class EndingTest : public QObject {
  Q_OBJECT

 private slots:
  void statusAndOutputSurvive() {
    const Ended ended = RunSelf("--end-now");
    QVERIFY2(ended.With(3), ended.How().constData());
    QCOMPARE(ended.out, QByteArray("written, never flushed by the writer"));
    QCOMPARE(ended.err, QByteArray());
  }

  void theLayerEndsNoProcessOfItsOwn() {
    // Whether the process ends without the toolkit's teardown is the program's to decide: the
    // layer destroys its windows, which may have something to save, wherever the teardown can
    // hang. Tried on sway (test_ending_sway).
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      QSKIP("the toolkit's teardown can hang only on Wayland, where this is tried");
    const Ended ended = RunSelf("--tear-down");
    QVERIFY2(ended.With(0), ended.How().constData());
    QCOMPARE(ended.out, QByteArray("the windows went"));
  }

  void lostMemoryIsReported() {
#ifndef __SANITIZE_ADDRESS__
    QSKIP("only a sanitizer build checks for leaks");
#endif
    const Ended ended = RunSelf("--end-now-leaking");
    // AddressSanitizer's status for a leak found (its exitcode option).
    QVERIFY2(ended.With(1), ended.How().constData());
    QVERIFY2(ended.err.contains("LeakSanitizer: detected memory leaks"), ended.err.constData());
  }
};

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--end-now") == 0) {
    std::printf("written, never flushed by the writer");
    forms::EndProcessNow(3);
  }
  if (argc == 2 && std::strcmp(argv[1], "--end-now-leaking") == 0) {
    LoseMemory();
    forms::EndProcessNow(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--tear-down") == 0) {
    {
      forms::TApplication application;
      application.Initialize({"ending", QString(), {}});
      Telling* window = nullptr;
      application.CreateForm(window);
      window->Show();
      QCoreApplication::processEvents();
    }
    return 1;  // never: the window ended the process as it went
  }
  QCoreApplication application(argc, argv);
  EndingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_ending.moc"
