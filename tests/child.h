// SPDX-License-Identifier: MIT
// The test program started again as a child, told by one argument what to do there.
#pragma once

#include <QByteArray>
#include <QProcess>

struct Ended {
  bool started = false;
  bool finished = false;  // within the time allowed
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  int status = -1;
  QByteArray out, err;

  // Whether it started, and ended in time, normally, with the status.
  bool With(int expected) const;
  // How it ended, for a failure to say.
  QByteArray How() const;
};

// Runs this test program with the argument and waits for it to end, a minute at most.
Ended RunSelf(const char* how);
