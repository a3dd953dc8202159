// SPDX-License-Identifier: MIT
#include "child.h"

#include <QCoreApplication>

// Starts the test program again as a child process and records how it ended, for tests to check
// with With and explain with How. The exit status and code count only once the child has finished
// in time.
bool Ended::With(int expected) const {
  return finished && exitStatus == QProcess::NormalExit && status == expected;
}

QByteArray Ended::How() const {
  if (!started) return "never started: " + err;
  const QByteArray how = !finished ? "still running after a minute"
                         : exitStatus != QProcess::NormalExit
                             ? "killed by a signal"
                             : "status " + QByteArray::number(status);
  return how + ", standard error: " + err;
}

Ended RunSelf(const char* how) {
  QProcess process;
  process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(how)});
  Ended ended;
  ended.started = process.waitForStarted(60000);
  if (!ended.started) {
    // With no child there is no output, so the reason from QProcess takes the place of standard
    // error.
    ended.err = process.errorString().toUtf8();
    return ended;
  }
  ended.finished = process.waitForFinished(60000);
  if (!ended.finished) {
    // The second wait lets the killed child end before its output is read. finished stays false,
    // so How reports the timeout, not the kill.
    process.kill();
    process.waitForFinished();
  }
  ended.exitStatus = process.exitStatus();
  ended.status = process.exitCode();
  ended.out = process.readAllStandardOutput();
  ended.err = process.readAllStandardError();
  return ended;
}
