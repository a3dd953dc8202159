// SPDX-License-Identifier: MIT
// What a screen reader can read of the board while the game is played, what it is told without
// asking, what it can do, and the keys while it listens.
#include <QAccessible>
#include <QKeyEvent>
#include <QMenu>

#include "forms/drag.h"
#include "harness.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"
#include "test_main.h"

using namespace forms;

namespace {

// Plays through synthesized mouse events and reads the results back through Qt's accessibility
// tree instead of the controls. Elements are looked up by their accessible name from a control or
// the main window, and their values are compared with the expected levels, move count and hint.
// For the verdict, the text is gathered from the message box while it is still open.
QAccessibleInterface* Of(const TWinControl& control) {
  return QAccessible::queryAccessibleInterface(control.Handle());
}

// The accessible child with the given name, searched depth first.
QAccessibleInterface* Find(QAccessibleInterface* root, const QString& name) {
  if (!root) return nullptr;
  if (root->text(QAccessible::Name) == name) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = Find(root->child(i), name)) return found;
  return nullptr;
}

QString ValueOf(const QString& name) {
  QAccessibleInterface* found =
      Find(QAccessible::queryAccessibleInterface(Principal->Window()), name);
  // A missing element gives a visible marker, so a comparison fails with a readable text rather
  // than on a null pointer.
  return found ? found->text(QAccessible::Value) : QStringLiteral("<missing>");
}

// The accessible child whose name begins so, searched depth first.
QAccessibleInterface* FindStarting(QAccessibleInterface* root, const QString& start) {
  if (!root) return nullptr;
  if (root->text(QAccessible::Name).startsWith(start)) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = FindStarting(root->child(i), start)) return found;
  return nullptr;
}

// A bottle's water, named with the litres it holds.
QAccessibleActionInterface* ActionsOf(int bottle) {
  const int capacity = bottle == 1 ? 8 : bottle == 2 ? 5 : 3;
  QAccessibleInterface* bar = FindStarting(
      Of(Principal->Panel1), QStringLiteral("Água da garrafa de %1 litros, ").arg(capacity));
  return bar ? bar->actionInterface() : nullptr;
}

// What a screen reader is told without asking: announcements (Qt 6.8 and later), or the text
// of a notification that shows (before), read once the reader comes to it, as Orca 43 does:
// after the program has gone on.
class Announcements {
 public:
  Announcements() {
    ListenWithAssistiveTechnology(true);
    current_ = this;
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      if (!current_) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
      if (event->type() == QAccessible::Announcement) {
        const QString message = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
        current_->heard_.push_back([message] { return message; });
      }
#endif
      QAccessibleInterface* source = event->accessibleInterface();
      if (event->type() == QAccessible::ObjectShow && source &&
          source->role() == QAccessible::Notification) {
        const QAccessible::Id id = QAccessible::uniqueId(source);
        current_->heard_.push_back([id] {
          QAccessibleInterface* notification = QAccessible::accessibleInterface(id);
          return notification ? notification->text(QAccessible::Name) : QStringLiteral("<gone>");
        });
      }
    });
  }
  ~Announcements() {
    QAccessible::installUpdateHandler(nullptr);
    ListenWithAssistiveTechnology(false);
    current_ = nullptr;
  }
  // What was said since the last call.
  QStringList Take() {
    QStringList said;
    for (const auto& read : std::exchange(heard_, {})) said << read();
    return said;
  }

 private:
  static inline Announcements* current_ = nullptr;
  std::vector<std::function<QString()>> heard_;
};

// A screen reader listening to the keyboard, as the toolkit's accessibility bridge serves it:
// each key from the keyboard is held back, and delivered again as a copy the program posts.
class ListeningScreenReader : public QObject {
 public:
  ListeningScreenReader() { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !event->spontaneous())
      return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    QCoreApplication::postEvent(watched,
                                new QKeyEvent(key.type(), key.key(), key.modifiers(), key.text(),
                                              key.isAutoRepeat(), key.count()));
    return true;
  }
};

// The keys pressed that reach a widget.
struct KeysSeen : QObject {
  explicit KeysSeen(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(event)->key();
    return false;
  }
  QList<int> keys;
};

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void bottlesCaptionsAndStatusBarAreReadable() {
    Program program;
    QCOMPARE(Of(Principal->Garrafa1)->text(QAccessible::Name),
             QStringLiteral("Garrafa de 8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 8 litros")), QStringLiteral("8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Água da garrafa de 8 litros, 8 litros")),
             QStringLiteral("8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 5 litros")), QStringLiteral("0 litros"));
    // A status bar's panels are read by their text; a panel with none by its name.
    QCOMPARE(Of(Principal->StatusBar1)->role(), QAccessible::StatusBar);
    QAccessibleInterface* moves = Find(Of(Principal->StatusBar1), QStringLiteral("Jogadas: 0"));
    QVERIFY(moves && moves->textInterface());
    QCOMPARE(moves->textInterface()->text(0, moves->textInterface()->characterCount()),
             QStringLiteral("Jogadas: 0"));
    QVERIFY(Find(Of(Principal->StatusBar1), QStringLiteral("Painel 1")));
    QVERIFY(Find(Of(Principal->Panel1), QStringLiteral("8 Litros")));
    // Its place on screen is the bar's visible rectangle.
    QAccessibleInterface* water =
        Find(Of(Principal->Garrafa1), QStringLiteral("Água da garrafa de 8 litros, 8 litros"));
    QCOMPARE(water->rect(),
             QRect(Principal->Garrafa1.Handle()->mapToGlobal(QPoint(2, 2)), QSize(93, 236)));
    // Its water is found anywhere in a bottle, empty or not, where a screen reader's pointer
    // may be.
    QAccessibleInterface* empty =
        Find(Of(Principal->Garrafa3), QStringLiteral("Água da garrafa de 3 litros, 0 litros"));
    QCOMPARE(empty->rect(),
             QRect(Principal->Garrafa3.Handle()->mapToGlobal(QPoint(2, 2)), QSize(93, 86)));
    QCOMPARE(Of(Principal->Garrafa3)->childAt(empty->rect().center().x(), empty->rect().y()),
             empty);

    program.Pour(1, 3);
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 3 litros")), QStringLiteral("3 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Água da garrafa de 8 litros, 5 litros")),
             QStringLiteral("5 litros"));
    QVERIFY(Find(Of(Principal->StatusBar1), QStringLiteral("Jogadas: 1")));
    QVERIFY(Find(Of(Principal->Panel1), QStringLiteral("5 Litros")));
    program.Move(Program::Centre(Principal->Agua3));
    QVERIFY(Find(Of(Principal->StatusBar1), QStringLiteral("Aqui tem 3 litros")));
  }

  void theVerdictIsReadable() {
    Program program;
    Announcements announcements;
    QString read, description;
    QStringList told;
    BoxWatcher watcher([&](QMessageBox& box) {
      QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
      if (alert && alert->role() == QAccessible::AlertMessage)
        read = alert->text(QAccessible::Value) + alert->text(QAccessible::Name);
      for (int i = 0; alert && i < alert->childCount(); ++i)
        if (alert->child(i)->role() == QAccessible::StaticText)
          read += alert->child(i)->text(QAccessible::Name);
      if (alert) description = alert->text(QAccessible::Description);
      told << announcements.Take();
    });
    const Path shortest = PathsToGoal(7).front();
    for (const Pour pour : shortest) program.Pour(pour.from, pour.to);
    QCOMPARE(watcher.Seen().size(), size_t(1));
    QVERIFY2(read.contains(QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)")),
             qPrintable(read));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 and later read an alert's description; not its text label, from Orca 50.
    QCOMPARE(description, QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)"));
#else
    // Orca 43 is told it besides, as the box shows.
    QVERIFY2(told.contains(QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)")),
             qPrintable(told.join(u'|')));
#endif
  }

  void windowsAreWindowsTitledAsOnScreen() {
    Program program;
    const struct {
      TForm* form;
      QAccessible::Role role;
      QString title;
    } windows[] = {{Principal, QAccessible::Window, QStringLiteral("Dorvanta")},
                   {Obje, QAccessible::Dialog, QStringLiteral("Objetivo do Jogo")},
                   {About, QAccessible::Dialog, QStringLiteral("Sobre o Dorvanta")}};
    for (const auto& window : windows) {
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(window.form->Window());
      QCOMPARE(read->role(), window.role);
      QCOMPARE(read->text(QAccessible::Name), window.title);
    }
  }

  void theObjectivesReadAsSentences() {
    Program program;
    Principal->ObjetivosdoJogo1.Click();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Obje->Window());
    QVERIFY(Find(window, QStringLiteral("Você deve colocar 4 litros na garrafa maior e 4 litros "
                                        "na garrafa média, seguindo as regras do jogo.")));
    QVERIFY(Find(window, QStringLiteral("Lembre-se: sempre que a água de uma garrafa for jogada "
                                        "para outra garrafa, a água nunca ira por partes, exeto "
                                        "se a garrafa-destino estiver cheia antes disso.")));
    // The lines the sentences run on to are not read again.
    QVERIFY(!Find(window, Obje->Label6.Caption()));
    QVERIFY(Find(window, QStringLiteral("Boa sorte!!!")));
  }

  // After each move the player hears what changed, once, before any verdict opens.
  void whatChangesIsSpoken() {
    Program program;
    Announcements announcements;
    program.Pour(1, 2);
    // The pointer on its way to the water tells the readout first.
    QCOMPARE(announcements.Take(),
             (QStringList{QStringLiteral("Aqui tem 8 litros."),
                          QStringLiteral("Garrafa de 8 litros: 3 litros. Garrafa de 5 litros: 5 "
                                         "litros. Jogadas: 1.")}));
    program.Move(Program::Centre(Principal->Agua2));
    program.Move(Program::Centre(Principal->Agua2) + QPoint(1, 0));
    QCOMPARE(announcements.Take(), QStringList{QStringLiteral("Aqui tem 5 litros.")});
    // A drop on the bottle's own air moves nothing and says nothing.
    program.Move(Program::Centre(Principal->Agua1));
    announcements.Take();
    program.Press(Program::Centre(Principal->Agua1));
    program.Move(program.Air(1));
    program.Release(program.Air(1));
    QCOMPARE(announcements.Take(), QStringList());
    program.Key(Qt::Key_F2);
    QCOMPARE(announcements.Take(),
             QStringList{QStringLiteral(
                 "Garrafa de 8 litros: 8 litros. Garrafa de 5 litros: 0 litros. Jogadas: 0.")});

    QStringList heardWhenTheBoxOpened;
    BoxWatcher watcher([&](QMessageBox&) { heardWhenTheBoxOpened = announcements.Take(); });
    const Path shortest = PathsToGoal(7).front();
    for (const Pour pour : shortest) program.Pour(pour.from, pour.to);
    QCOMPARE(watcher.Seen().size(), size_t(1));
    QVERIFY2(heardWhenTheBoxOpened.contains(QStringLiteral(
                 "Garrafa de 8 litros: 4 litros. Garrafa de 3 litros: 0 litros. Jogadas: 7.")),
             qPrintable(heardWhenTheBoxOpened.join(u'|')));
  }

  // Each water bar offers the pours a drag from it can make, while one can start.
  void poursThroughAssistiveTechnology() {
    Program program;
    QCOMPARE(ActionsOf(1)->actionNames(),
             (QStringList{QStringLiteral("Despejar na garrafa de 5 litros"),
                          QStringLiteral("Despejar na garrafa de 3 litros")}));
    QCOMPARE(ActionsOf(2)->actionNames(), QStringList());  // empty: nothing to press
    ActionsOf(1)->doAction(QStringLiteral("Despejar na garrafa de 5 litros"));
    QTRY_COMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    QCOMPARE(ContaJogadas, 1);
    QCOMPARE(ActionsOf(2)->actionNames(),
             (QStringList{QStringLiteral("Despejar na garrafa de 8 litros"),
                          QStringLiteral("Despejar na garrafa de 3 litros")}));
    // During a mouse drag, none.
    program.Press(Program::Centre(Principal->Agua1));
    QVERIFY(drag::Active());
    QCOMPARE(ActionsOf(1)->actionNames(), QStringList());
    program.Release(Program::Centre(Principal->Agua1));

    // A whole game, to the verdict, and then the board is frozen: no pour is offered.
    program.Key(Qt::Key_F2);
    BoxWatcher watcher;
    const char* into[] = {"", "8", "5", "3"};
    const Path shortest = PathsToGoal(7).front();
    for (const Pour pour : shortest) {
      ActionsOf(pour.from)->doAction(
          QStringLiteral("Despejar na garrafa de %1 litros").arg(QLatin1String(into[pour.to])));
      QCoreApplication::sendPostedEvents();
    }
    QTRY_COMPARE(watcher.Seen().size(), size_t(1));
    QCOMPARE(watcher.Seen().front().text, QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)"));
    QCOMPARE(watcher.Seen().front().moves, QStringLiteral("Jogadas: 7"));
    for (int bottle : {1, 2}) QCOMPARE(ActionsOf(bottle)->actionNames(), QStringList());
  }

  // The menu bar's own shortcuts act at once, before the reader hands the keys back: on X11,
  // Alt with a letter opens the menu, and then comes the Alt pressed before it, sent to the
  // window it was pressed in. A menu would close on it.
  void aMenuOpenedByItsLetterDoesNotHearTheAltBeforeIt() {
    Program program;
    QMenu* help = Principal->Ajuda1.Action()->menu();
    KeysSeen seen(help);
    Principal->MainMenu1.Bar()->setActiveAction(Principal->Ajuda1.Action());
    QTRY_VERIFY(help->isVisible());
    QCoreApplication::postEvent(program.MainWindow(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!seen.keys.contains(Qt::Key_Alt));
    QVERIFY(help->isVisible());
    // An Alt pressed once the menu is open goes to the menu's window, and reaches the menu.
    QCoreApplication::postEvent(help->windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    QCoreApplication::sendPostedEvents();
    QVERIFY(seen.keys.contains(Qt::Key_Alt));
    help->close();
  }

  void menuKeysWorkWhileAScreenReaderListens_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "Principal";
    QTest::newRow("Objectives") << "Obje";
  }
  void menuKeysWorkWhileAScreenReaderListens() {
    QFETCH(QString, window);
    Program program;
    ListeningScreenReader reader;
    QWindow* from = program.MainWindow();
    if (window == "Obje") {
      Principal->ObjetivosdoJogo1.Click();
      Obje->Window()->move(620, 100);
      MakeActive(Obje->Window());
      from = Obje->Window()->windowHandle();
    }
    program.Pour(1, 2);
    program.Key(Qt::Key_F2, {}, from);
    QTRY_COMPARE(program.CurrentLevels(), kStart);
    program.Key(Qt::Key_U, Qt::AltModifier, from);
    QTRY_VERIFY(Principal->Ajuda1.Action()->menu()->isVisible());
    Principal->Ajuda1.Action()->menu()->close();
    // The keys an open menu does not use it hands to its menu bar: they were the menu's.
    program.Pour(1, 2);
    if (window == "Obje") MakeActive(Obje->Window());
    program.Key(Qt::Key_F10, {}, from);
    QTRY_VERIFY(Principal->Jogo1.Action()->menu()->isVisible());
    program.Key(Qt::Key_F2, {}, from);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(program.CurrentLevels(), (Levels{3, 5, 0}));
    Principal->Jogo1.Action()->menu()->close();
  }
};

DORVANTA_TEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
