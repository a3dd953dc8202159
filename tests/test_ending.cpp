// SPDX-License-Identifier: MIT
// A process ended at once, the toolkit left standing, keeps what a normal exit gives: its status,
// everything it wrote and, in a sanitizer build, the report of memory it lost.
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "forms/ending.h"

namespace {

int* volatile lost = nullptr;

[[gnu::noinline]] void LoseMemory() {
  lost = new int[64];
  lost = nullptr;
}

struct Ended {
  int status;
  QByteArray out, err;
};

Ended RunSelf(const char* how) {
  QProcess process;
  process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(how)});
  process.waitForFinished(60000);
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace

class EndingTest : public QObject {
  Q_OBJECT

 private slots:
  void statusAndOutputSurvive() {
    const Ended ended = RunSelf("--end-now");
    QCOMPARE(ended.status, 3);
    QCOMPARE(ended.out, QByteArray("written, never flushed by the writer"));
    QCOMPARE(ended.err, QByteArray());
  }

  void lostMemoryIsReported() {
#ifndef __SANITIZE_ADDRESS__
    QSKIP("only a sanitizer build checks for leaks");
#endif
    const Ended ended = RunSelf("--end-now-leaking");
    QVERIFY(ended.status != 0);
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
  QCoreApplication application(argc, argv);
  EndingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_ending.moc"
