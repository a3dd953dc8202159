// SPDX-License-Identifier: MIT
// What a screen reader can read of the board while the game is played.
#include <QAccessible>

#include "harness.h"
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

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void bottlesCaptionsAndStatusBarAreReadable() {
    Program program;
    QCOMPARE(Of(Principal->Garrafa1)->text(QAccessible::Name),
             QStringLiteral("Garrafa de 8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 8 litros")), QStringLiteral("8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Água da garrafa de 8 litros")), QStringLiteral("8 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 5 litros")), QStringLiteral("0 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Painel 2")), QStringLiteral("Jogadas: 0"));
    QCOMPARE(Of(Principal->StatusBar1)->role(), QAccessible::StatusBar);
    QVERIFY(Find(Of(Principal->Panel1), QStringLiteral("8 Litros")));
    // Its place on screen is the bar's visible rectangle.
    QAccessibleInterface* water =
        Find(Of(Principal->Garrafa1), QStringLiteral("Água da garrafa de 8 litros"));
    // The full bar measures 97 by 240, but the bottle's client area starts 2 pixels in and clips
    // it to 93 by 236.
    QCOMPARE(water->rect(),
             QRect(Principal->Garrafa1.Handle()->mapToGlobal(QPoint(2, 2)), QSize(93, 236)));

    program.Pour(1, 3);
    // The pour moves min(8, 3) = 3 litres, leaving 5 in the big bottle, and counts as one move.
    QCOMPARE(ValueOf(QStringLiteral("Garrafa de 3 litros")), QStringLiteral("3 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Água da garrafa de 8 litros")), QStringLiteral("5 litros"));
    QCOMPARE(ValueOf(QStringLiteral("Painel 2")), QStringLiteral("Jogadas: 1"));
    QVERIFY(Find(Of(Principal->Panel1), QStringLiteral("5 Litros")));
    program.Move(Program::Centre(Principal->Agua3));
    // Accessible panel names count from 1, so this is the panel that PanelText calls 0.
    QCOMPARE(ValueOf(QStringLiteral("Painel 1")), QStringLiteral("Aqui tem 3 litros"));
  }

  void theVerdictIsReadable() {
    Program program;
    QString read;
    // The box is gone once its loop ends, so its text is copied out here and checked after the
    // pours.
    BoxWatcher watcher([&](QMessageBox& box) {
      QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
      if (alert && alert->role() == QAccessible::AlertMessage)
        read = alert->text(QAccessible::Value) + alert->text(QAccessible::Name);
      for (int i = 0; alert && i < alert->childCount(); ++i)
        if (alert->child(i)->role() == QAccessible::StaticText)
          read += alert->child(i)->text(QAccessible::Name);
    });
    // Any path of seven pours will do, since this verdict depends on the move count.
    const Path shortest = PathsToGoal(7).front();
    for (const Pour pour : shortest) program.Pour(pour.from, pour.to);
    QCOMPARE(watcher.Seen().size(), size_t(1));
    QVERIFY2(read.contains(QStringLiteral("MUITO BEM!!! (Mas não se empolgue...)")),
             qPrintable(read));
  }
};

DORVANTA_TEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
