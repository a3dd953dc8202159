// SPDX-License-Identifier: MIT
// What the toolkit says reaches standard error as the player should see it: its notices of its
// own doings (a locale switched to UTF-8 while it connects, a scale that changed under a window
// once connected) are left out and the rest passed on; word that the X server or the compositor
// has gone is said once and ends the process with status 1, whatever the toolkit would do next.
#include <QTest>
#include <cstring>

#include "child.h"
#include "forms/window_system/toolkit_messages.h"
#include "forms/window_system/window_system.h"

namespace {

constexpr char kLocaleNotice[] =
    "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
    "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.";
constexpr char kBroke[] = "The Wayland connection broke. Did the Wayland compositor die?";
constexpr char kX11Broke[] = "The X11 connection broke (error 1). Did the X11 server die?";

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void theToolkitsNoticesAreLeftOut_data() {
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("a locale switched, while connecting") << QByteArray("--connecting");
    QTest::newRow("a scale changed, once connected") << QByteArray("--connected");
  }
  void theToolkitsNoticesAreLeftOut() {
    QFETCH(QByteArray, how);
    const Ended ended = RunSelf(how.constData());
    QVERIFY2(ended.With(0), ended.How().constData());
    QCOMPARE(ended.err, QByteArray("a warning of its own\n"));
  }

  void aLostConnectionIsSaidOnceAndEndsWithStatusOne_data() {
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("broke") << QByteArray("--broke") << QByteArray(kBroke);
    QTest::newRow("broke while reading")
        << QByteArray("--broke-while-reading")
        << QByteArray(
               "The Wayland connection broke during blocking read event. Did the Wayland "
               "compositor die?");
    QTest::newRow("another fatal error") << QByteArray("--fatal")
                                         << QByteArray(
                                                "The Wayland connection experienced a fatal "
                                                "error: Protocol error");
    QTest::newRow("the X server gone") << QByteArray("--x11-broke") << QByteArray(kX11Broke);
  }
  void aLostConnectionIsSaidOnceAndEndsWithStatusOne() {
    QFETCH(QByteArray, how);
    QFETCH(QByteArray, said);
    const Ended ended = RunSelf(how.constData());
    QVERIFY2(ended.With(1), ended.How().constData());
    QCOMPARE(ended.err, said + '\n');
  }
};

namespace {

// Says what the toolkit says at the moment the compositor is gone, then what it would do next:
// say it again on another thread and end the process with status 255.
[[noreturn]] void LoseConnection(const char* first) {
  { const forms::ConnectingToWindowSystem connecting; }
  qWarning("%s", first);
  qWarning("%s", kBroke);
  std::_Exit(255);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const char* how = argv[1];
    if (std::strcmp(how, "--connecting") == 0) {
      {
        const forms::ConnectingToWindowSystem connecting;
        qWarning("%s", kLocaleNotice);
        qWarning("a warning of its own");
      }
      return 0;
    }
    if (std::strcmp(how, "--connected") == 0) {
      { const forms::ConnectingToWindowSystem connecting; }
      qWarning(
          "The cached device pixel ratio value was stale on window update.  Please file a QTBUG "
          "which explains how to reproduce.");
      qWarning("a warning of its own");
      return 0;
    }
    if (std::strcmp(how, "--broke") == 0) LoseConnection(kBroke);
    if (std::strcmp(how, "--broke-while-reading") == 0)
      LoseConnection(
          "The Wayland connection broke during blocking read event. Did the Wayland compositor "
          "die?");
    if (std::strcmp(how, "--fatal") == 0)
      LoseConnection("The Wayland connection experienced a fatal error: Protocol error");
    if (std::strcmp(how, "--x11-broke") == 0) LoseConnection(kX11Broke);
  }
  QCoreApplication application(argc, argv);
  MessagesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_messages.moc"
