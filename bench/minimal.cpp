// SPDX-License-Identifier: MIT
// The yardstick for start-up: about the least a Qt Widgets program of the game's shape does.
// One window with a menu bar, three child widgets and a blue label where the game's first
// bottle shows its water.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu = new QMenuBar;
  menu->addMenu(QStringLiteral("&Jogo"))->addAction(QStringLiteral("&Sair"));
  layout->setMenuBar(menu);
  auto* board = new QWidget;
  board->setFixedSize(355, 317);
  layout->addWidget(board);
  for (int i = 0; i < 3; ++i) (new QWidget(board))->setGeometry(16 + 112 * i, 40, 97, 240);
  auto* water = new QLabel(board);
  water->setGeometry(18, 42, 93, 236);
  QPalette blue;
  blue.setColor(QPalette::Window, Qt::blue);
  water->setPalette(blue);
  water->setAutoFillBackground(true);
  window.move(207, 110);
  window.show();
  return application.exec();
}
