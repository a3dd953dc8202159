// SPDX-License-Identifier: MIT
// The board at start-up, the game cycle, the error display and how the program ends.
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <functional>
#include <memory>
#include <stdexcept>

#include "forms/dispatch.h"
#include "forms/exception.h"
#include "harness.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"
#include "test_main.h"

using namespace forms;

namespace {

// Whether the process has mapped the offscreen platform plugin.
bool MapsPlatform(qint64 pid) {
  // The kernel lists every mapped library in this file, so the plugin's name appears once the
  // platform has been loaded. A file that cannot be opened counts as not loaded.
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqoffscreen.so");
}

// Whether the process's main thread waits in poll, as its event loop does for input.
bool WaitsForInput(qint64 pid) {
  QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!call.open(QIODevice::ReadOnly)) return false;
  // The first field is the number of the system call the thread is blocked in. A thread that is
  // running yields a word instead, which toLong turns into 0, and that matches neither call below.
  const long number = call.readAll().split(' ').value(0).toLong();
#ifdef SYS_poll
  // Some architectures have no plain poll call and define only ppoll, hence the guard.
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Clicks a main-menu entry the way a user does: the menu title, then the entry in its popup.
void ChooseMenu(TMenuItem& title, TMenuItem& entry) {
  QMenuBar* bar = Principal->MainMenu1.Bar();
  // The click goes to the title's own rectangle in the bar, so the menu opens through the normal
  // mouse handling and not by a direct call.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title.Action()).center());
  QMenu* popup = title.Action()->menu();
  // The entry can be clicked only once the popup is on screen, so this waits for it while events
  // are processed.
  QTRY_VERIFY(popup->isVisible());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry.Action()).center());
}

}  // namespace

// Tests that need the windows create their own Program and destroy it on return, so each of them
// starts from a newly built board. Many set the levels directly with Muda and then call Joga to
// count the move, which reaches a given position without playing up to it.
class BoardTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithFullBigBottle() {
    Program program;
    QCOMPARE(Application->Title(), QStringLiteral("Dorvanta"));
    QCOMPARE(Principal->Window()->windowTitle(), QStringLiteral("Dorvanta"));
    QCOMPARE(program.CurrentLevels(), (Levels{8, 0, 0}));
    QCOMPARE(Principal->Label1.Caption(), QStringLiteral("8 Litros"));
    QCOMPARE(Principal->Label2.Caption(), QStringLiteral("Vazia!!!"));
    QCOMPARE(Principal->Label3.Caption(), QStringLiteral("Vazia!!!"));
    QCOMPARE(Principal->StatusBar1.PanelText(0), QString());
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: 0"));
    QCOMPARE(ContaJogadas, 0);
    // A litre is 30 pixels high, so the full bar of 8 litres measures 240. The empty bars below
    // have height 0 and sit at the bottom of their bottles, at 5 * 30 = 150 and 3 * 30 = 90.
    QCOMPARE(Principal->Agua1.BoundsRect(), QRect(0, 0, 97, 240));
    QCOMPARE(Principal->Agua2.BoundsRect(), QRect(-4, 150, 97, 0));
    QCOMPARE(Principal->Agua3.BoundsRect(), QRect(-4, 90, 97, 0));
    QCOMPARE(Principal->Handle()->size(), QSize(355, 317));
    QCOMPARE(Principal->Window()->pos(), QPoint(207, 110));
    QVERIFY(!Principal->Window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(Principal->Window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(Principal->Window()->minimumSize(), Principal->Window()->maximumSize());
  }

  void windowsAreCreatedInOrderAndOnlyTheFirstIsShown() {
    Program program;
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(Principal));
    // All three windows exist from the start, so the other two are hidden rather than not yet
    // created.
    QVERIFY(About && Obje);
    QVERIFY(Principal->Showing());
    QVERIFY(!About->Showing());
    QVERIFY(!Obje->Showing());
  }

  void menuHasItsEntriesAndShortcut() {
    Program program;
    const auto texts = [](const TMenuItem& menu) {
      QStringList list;
      // A separator is listed as a hyphen, so the expected lists show its position too.
      for (const TMenuItem* item : menu.Items())
        list << (item->Action()->isSeparator() ? QStringLiteral("-") : item->Action()->text());
      return list;
    };
    QCOMPARE(Principal->MainMenu1.Bar()->actions().size(), 2);
    QCOMPARE(Principal->Jogo1.Action()->text(), QStringLiteral("&Jogo"));
    QCOMPARE(Principal->Ajuda1.Action()->text(), QStringLiteral("Aj&uda"));
    // The part after the tab is the shortcut that the menu displays beside the entry.
    QCOMPARE(texts(Principal->Jogo1), (QStringList{QStringLiteral("&Novo jogo\tF2"),
                                                   QStringLiteral("-"), QStringLiteral("&Sair")}));
    QCOMPARE(texts(Principal->Ajuda1), (QStringList{QStringLiteral("&Objetivos do Jogo"),
                                                    QStringLiteral("Sobre o &Dorvanta")}));
  }

  // The bar stands on the bottom of its bottle: n litres in a bottle of capacity c give a height
  // of 30 * n and a top of 30 * (c - n). Four litres in bottle 2 therefore start at 30 * (5 - 4) =
  // 30 and are 120 high.
  void mudaSetsBarAndCaption_data() {
    QTest::addColumn<int>("bottle");
    QTest::addColumn<int>("litres");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1 full") << 1 << 8 << QRect(0, 0, 97, 240) << "8 Litros";
    QTest::newRow("1 empty") << 1 << 0 << QRect(0, 240, 97, 0) << "Vazia!!!";
    QTest::newRow("2 empty") << 2 << 0 << QRect(-4, 150, 97, 0) << "Vazia!!!";
    QTest::newRow("2 four") << 2 << 4 << QRect(-4, 30, 97, 120) << "4 Litros";
    // One litre is the only level that takes the singular.
    QTest::newRow("3 one") << 3 << 1 << QRect(-4, 60, 97, 30) << "1 Litro";
    QTest::newRow("3 two") << 3 << 2 << QRect(-4, 30, 97, 60) << "2 Litros";
    QTest::newRow("3 full") << 3 << 3 << QRect(-4, 0, 97, 90) << "3 Litros";
  }
  void mudaSetsBarAndCaption() {
    QFETCH(int, bottle);
    QFETCH(int, litres);
    QFETCH(QRect, bar);
    QFETCH(QString, caption);
    Program program;
    Principal->Muda(bottle, litres);
    QCOMPARE(program.Bar(bottle).BoundsRect(), bar);
    // Bottles are numbered from 1, while the levels array starts at 0.
    QCOMPARE(program.CurrentLevels()[bottle - 1], litres);
    QCOMPARE((bottle == 1   ? Principal->Label1
              : bottle == 2 ? Principal->Label2
                            : Principal->Label3)
                 .Caption(),
             caption);
  }

  // Goes through every level each bottle can hold, from 0 to its capacity of 8, 5 or 3, and checks
  // that Nivel returns what Muda set.
  void mudaReadsBackEveryLevelAndIgnoresOtherBottles() {
    Program program;
    for (int bottle = 1; bottle <= 3; ++bottle)
      for (int litres = 0; litres <= (bottle == 1 ? 8 : bottle == 2 ? 5 : 3); ++litres) {
        Principal->Muda(bottle, litres);
        QCOMPARE(Principal->Nivel(bottle), litres);
      }
    // Restores the starting levels first, so that a change made by the invalid bottle numbers 0
    // and 4 would show in the final comparison.
    Principal->Muda(1, 8);
    Principal->Muda(2, 0);
    Principal->Muda(3, 0);
    Principal->Muda(0, 3);
    Principal->Muda(4, 3);
    QCOMPARE(program.CurrentLevels(), (Levels{8, 0, 0}));
  }

  void menuOverflowArrowShowsTheClassicIcon() {
    Program program;
    const auto* arrow = Principal->MainMenu1.Bar()->findChild<QToolButton*>();
    QVERIFY(arrow);
    // QStyleFactory::create hands over ownership of the style, so the pointer deletes it at the
    // end of the test.
    const std::unique_ptr<QStyle> classic(QStyleFactory::create(QStringLiteral("Windows")));
    const QImage expected =
        classic->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
    // Two null images compare equal, so without this check the comparison below could pass with no
    // icon at all.
    QVERIFY(!expected.isNull());
    QCOMPARE(arrow->icon().pixmap(16).toImage(), expected);
  }

  void verdictDependsOnTheMoveCount_data() {
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("verdict");
    // An empty verdict stands for no exception: with six moves the goal freezes the board
    // silently.
    QTest::newRow("6") << 6 << QString();
    QTest::newRow("7") << 7 << QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)");
    QTest::newRow("8") << 8 << QStringLiteral("Parabens!!!");
    QTest::newRow("9") << 9 << QStringLiteral("Legal!!! Mas poderia ser mais rápido...");
    QTest::newRow("40") << 40 << QStringLiteral("Legal!!! Mas poderia ser mais rápido...");
  }
  void verdictDependsOnTheMoveCount() {
    QFETCH(int, moves);
    QFETCH(QString, verdict);
    Program program;
    // Joga adds the current move before it judges the count, so the counter starts one lower. For
    // the row with 7 it is set to 6, and the call makes it 7.
    ContaJogadas = moves - 1;
    // Bottle 3 is still empty from the start, so these two calls complete the goal of 4, 4 and 0.
    Principal->Muda(1, 4);
    Principal->Muda(2, 4);
    QString raised;
    try {
      // The verdict travels as an exception. Calling Joga directly, without Dispatch around it,
      // lets the test catch it here before it becomes a message box.
      Principal->Joga(QStringLiteral("S"));
    } catch (const Exception& e) {
      raised = e.Message();
    }
    QCOMPARE(raised, verdict);
    // The count is written before the goal test; the board freezes with or without a verdict.
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: %1").arg(moves));
    for (const TControl* control : std::initializer_list<const TControl*>{
             &Principal->Agua1, &Principal->Agua2, &Principal->Agua3, &Principal->Label1,
             &Principal->Label2, &Principal->Label3})
      QVERIFY(!control->Enabled());
  }

  // The levels stay at the start throughout, so the goal is never met and Joga only counts: "S"
  // adds a move and "Z" sets the count back to zero.
  void jogaCountsAndResets() {
    Program program;
    Principal->Joga(QStringLiteral("S"));
    Principal->Joga(QStringLiteral("S"));
    Principal->Joga(QStringLiteral("X"));  // an unknown code changes nothing
    QCOMPARE(ContaJogadas, 2);
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: 2"));
    Principal->Joga(QStringLiteral("Z"));
    QCOMPARE(ContaJogadas, 0);
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: 0"));
  }

  void errorTextGetsAFinalPoint_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Falhou"
                            << "Falhou.";
    // A letter outside ASCII counts as a letter too.
    QTest::newRow("accented") << QStringLiteral("Não") << QStringLiteral("Não.");
    QTest::newRow("point") << "Fim."
                           << "Fim.";
    QTest::newRow("bang") << "Parabens!!!"
                          << "Parabens!!!";
    QTest::newRow("parenthesis") << "(x)"
                                 << "(x)";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    // The slash gets a point although the hyphen above does not, so punctuation marks are not all
    // treated alike.
    QTest::newRow("slash") << "a/"
                           << "a/.";
    // An empty message stays empty instead of becoming a lone point.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorTextGetsAFinalPoint() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ExceptionText(message), shown);
  }

  // The board is set to 3, 5 and 0 with one move counted, which differs from a new game in both
  // levels and count. A key that got past the box would therefore be noticed.
  void escapedExceptionShowsABoxThatBlocksTheProgram() {
    Program program;
    Principal->Muda(1, 3);
    Principal->Muda(2, 5);
    Principal->Joga(QStringLiteral("S"));
    // This callback runs from the watcher's timer inside the box's own loop, while Dispatch below
    // has not returned yet. The watcher closes the box after it.
    BoxWatcher watcher([&](QMessageBox& box) {
      // F2 to the box, and to the blocked main window, must not start a new game.
      QTest::keyClick(&box, Qt::Key_F2);
      QTest::keyClick(program.MainWindow(), Qt::Key_F2);
      QTest::mouseClick(program.MainWindow(), Qt::LeftButton, {},
                        Program::Centre(Principal->Agua1));
    });
    // Dispatch catches the exception and shows it, and returns only when the box has been closed,
    // so the results can be checked right after it.
    Dispatch([] { throw Exception(QStringLiteral("Algo deu errado")); });
    QCOMPARE(watcher.Seen().size(), size_t(1));
    const SeenBox& box = watcher.Seen().front();
    QCOMPARE(box.title, QStringLiteral("Dorvanta"));
    QCOMPARE(box.text, QStringLiteral("Algo deu errado."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    QCOMPARE(ContaJogadas, 1);
    // Afterwards the window that was active is active again, and F2 works again.
    QTRY_COMPARE(QApplication::activeWindow(), Principal->Window());
    program.Key(Qt::Key_F2);
    QCOMPARE(program.CurrentLevels(), (Levels{8, 0, 0}));
  }

  // A handler's failure of another kind than the program's own reaches the same display.
  void failuresOfOtherKindsShowTooInPortuguese_data() {
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("shown");
    // The text of what() is shown, with the final point added as for the program's own exceptions.
    QTest::newRow("a standard exception")
        << std::function<void()>([] { throw std::runtime_error("falhou"); }) << "falhou.";
    // A thrown int carries no message, so a fixed text takes its place.
    QTest::newRow("no exception at all")
        << std::function<void()>([] { throw 42; }) << "Erro desconhecido.";
  }
  void failuresOfOtherKindsShowTooInPortuguese() {
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, shown);
    Program program;
    // With no callback the watcher just records the box and closes it; without a watcher, Dispatch
    // would wait for a user. Being declared after the program, it is destroyed first.
    BoxWatcher watcher;
    Dispatch(handler);
    QCOMPARE(watcher.Seen().size(), size_t(1));
    QCOMPARE(watcher.Seen().front().title, QStringLiteral("Dorvanta"));
    QCOMPARE(watcher.Seen().front().text, shown);
  }

  void newGameByF2OrMenuRestartsMidGameAndAfterTheGoal() {
    Program program;
    Principal->Muda(1, 3);
    Principal->Muda(2, 5);
    Principal->Joga(QStringLiteral("S"));
    program.Key(Qt::Key_F2);
    QCOMPARE(program.CurrentLevels(), (Levels{8, 0, 0}));
    QCOMPARE(Principal->StatusBar1.PanelText(1), QStringLiteral("Jogadas: 0"));

    Principal->Muda(1, 4);
    Principal->Muda(2, 4);
    Principal->Muda(3, 0);
    // Joga raises this to 6, one below the lowest count that has a verdict, so no exception leaves
    // the direct call.
    ContaJogadas = 5;
    Principal->Joga(QStringLiteral("S"));  // six moves: frozen, no verdict
    QVERIFY(!Principal->Agua1.Enabled());
    // The first restart used the key, and this one takes the menu, from a board that is frozen.
    ChooseMenu(Principal->Jogo1, Principal->Novojogo1);
    QCOMPARE(program.CurrentLevels(), (Levels{8, 0, 0}));
    QCOMPARE(ContaJogadas, 0);
    QVERIFY(Principal->Agua1.Enabled() && Principal->Label3.Enabled());
  }

  void sairEndsTheLoop() {
    Program program;
    // Run blocks, so the click has to be queued beforehand; the timer fires once the loop is
    // processing events.
    QTimer::singleShot(0, [] { ChooseMenu(Principal->Jogo1, Principal->Sair1); });
    Application->Run();  // returns only once terminated
    QVERIFY(Application->Terminated());
  }

  void closeBoxOfTheMainWindowEndsTheProgram_data() {
    QTest::addColumn<bool>("withInformationWindow");
    QTest::newRow("alone") << false;
    QTest::newRow("about visible") << true;
  }
  void closeBoxOfTheMainWindowEndsTheProgram() {
    QFETCH(bool, withInformationWindow);
    Program program;
    // With another window still visible, Qt's rule of quitting after the last window closes would
    // not apply, so this row shows that closing the main window is enough by itself.
    if (withInformationWindow) About->Show();
    QTimer::singleShot(0, [] { Principal->Window()->close(); });
    Application->Run();
    QVERIFY(Application->Terminated());
  }

  // Levels of 5, 0 and 3 with one move differ from a new game, so the final checks also show that
  // closing these windows leaves the game untouched.
  void closingAnInformationWindowOnlyHidesIt() {
    Program program;
    Principal->Muda(1, 5);
    Principal->Muda(3, 3);
    Principal->Joga(QStringLiteral("S"));
    // The casts give the list a single element type, as a braced list in a range-based for needs.
    for (TForm* form : {static_cast<TForm*>(About), static_cast<TForm*>(Obje)}) {
      form->Show();
      QVERIFY(form->Showing());
      form->Window()->close();
      QVERIFY(!form->Showing());
    }
    // Lets events queued by the two closes run first, so that a termination they caused would be
    // visible in the next check.
    QCoreApplication::processEvents();
    QVERIFY(!Application->Terminated());
    QVERIFY(Principal->Showing());
    QCOMPARE(program.CurrentLevels(), (Levels{5, 0, 3}));
    QCOMPARE(ContaJogadas, 1);
  }

  void argumentsAreIgnored() {
    // Each option names something the toolkit would touch, were it to read it: a platform that
    // cannot start (the program would stop), and a style sheet and a folder of plugins, whose
    // opening is watched.
    QTemporaryDir folder;
    const QString sheet = folder.filePath(QStringLiteral("sheet.qss"));
    const QString plugins = folder.filePath(QStringLiteral("plugins"));
    QFile written(sheet);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write("QWidget { color: red; }") > 0);
    written.close();
    QVERIFY(QDir().mkpath(plugins + QStringLiteral("/platforms")));
    // Non-blocking mode lets the later read return at once when nothing was recorded, instead of
    // waiting for an event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // The watches are added after the test has written its own files and before the program
    // starts, so the opens recorded come from the time the program runs.
    for (const QString& path : {sheet, plugins, plugins + QStringLiteral("/platforms")})
      QVERIFY(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The environment names a platform that works, while the arguments name one that does not
    // exist. The program can start only if it goes by the environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(
        QStringLiteral(DORVANTA_BINARY),
        {QStringLiteral("-platform"), QStringLiteral("bogus"), QStringLiteral("-stylesheet"), sheet,
         QStringLiteral("-platformpluginpath"), plugins});
    QVERIFY(process.waitForStarted());
    // Started, on the platform the environment names, and then waiting for input a whole second
    // on end: all the toolkit reads at start-up it has read.
    int idleSamples = 0;
    const auto idleOrGone = [&] {
      // A process that has ended will never become idle, so the wait stops here, and the check
      // after it reports the failure.
      if (process.state() == QProcess::NotRunning) return true;
      const bool idle = MapsPlatform(process.processId()) && WaitsForInput(process.processId());
      // One busy sample sets the count back to zero, so only an unbroken run of idle samples ends
      // the wait. A short pause during start-up is not enough.
      idleSamples = idle ? idleSamples + 1 : 0;
      return idleSamples > 20;  // sampled every 50 ms
    };
    QTRY_VERIFY_WITH_TIMEOUT(idleOrGone(), 60000);
    // The wait ends both for an idle process and for one that has exited; this tells them apart
    // and prints what the program wrote to its error output.
    QVERIFY2(process.state() == QProcess::Running, process.readAllStandardError().constData());
    char events[4096];
    // With no event queued, a non-blocking read fails with EAGAIN. Any recorded open would return
    // a positive size instead.
    const ssize_t seen = read(watch, events, sizeof events);
    close(watch);
    QVERIFY2(seen < 0 && errno == EAGAIN, "the style sheet or the plugins' folder was opened");
    // The program would go on waiting for input, so it is killed and then waited for before the
    // process object goes away.
    process.kill();
    process.waitForFinished();
  }

  void rendersBarsFramesAndStatusBar() {
    Program program;
    Principal->Muda(1, 3);
    Principal->Muda(2, 5);
    const QImage image = program.Grab();
    // The grabbed image covers the whole window, while the coordinates below belong to its client
    // area, so each lookup is shifted by this offset.
    const QPoint client = Principal->Handle()->mapTo(Principal->Window(), QPoint(0, 0));
    // The mask drops the alpha byte, which an RGB32 image stores as 0xFF, leaving only the colour
    // to compare.
    const auto pixel = [&](int x, int y) { return image.pixel(client + QPoint(x, y)) & 0xFFFFFF; };
    // The blue rectangle of each bottle, in client coordinates of the window.
    const auto blueRect = [&](const TPanel& bottle) {
      // A bottle's bounds are relative to the client area of Panel1, so they are moved by that
      // area's origin before pixels are read.
      const QRect area = bottle.BoundsRect().translated(Principal->Panel1.ClientOrigin());
      QRect found;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (pixel(x, y) == (clBlue & 0xFFFFFF)) found |= QRect(x, y, 1, 1);
      return found;
    };
    // 3 litres in bottle 1: 30*3-4 rows above its bottom frame; bottle 2 full; bottle 3 empty.
    QCOMPARE(blueRect(Principal->Garrafa1), QRect(18, 42 + 236 - 86, 93, 86));
    QCOMPARE(blueRect(Principal->Garrafa2), QRect(130, 132, 93, 147));
    // With no blue pixel found, the union stays a null rectangle.
    QCOMPARE(blueRect(Principal->Garrafa3), QRect());
    // Edges, bevels and faces.
    QCOMPARE(FirstWrongBoardPixel([&](QPoint p) { return pixel(p.x(), p.y()); }), QString());
  }
};

DORVANTA_TEST_MAIN(BoardTest)
#include "test_board.moc"
