// SPDX-License-Identifier: MIT
// At a device pixel ratio of 2 the board is the same picture at twice the size: every logical
// pixel of a bar, bevel or frame is a solid 2 x 2 block.
#include "harness.h"
#include "test_main.h"

using namespace forms;

class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void barsAndFramesStayCrisp() {
    Program program;
    Principal->Muda(1, 3);
    Principal->Muda(2, 5);
    const QPixmap grab = Principal->Window()->grab();
    QCOMPARE(grab.devicePixelRatio(), 2.0);
    const QImage image = grab.toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint client = Principal->Handle()->mapTo(Principal->Window(), QPoint(0, 0));
    // The colour of a logical pixel, provided its four device pixels agree.
    const auto pixel = [&](QPoint logical) -> QRgb {
      const QPoint at = (client + logical) * 2;
      const QRgb colour = image.pixel(at) & 0xFFFFFF;
      for (const QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
        if ((image.pixel(at + d) & 0xFFFFFF) != colour) return 0xDEADBE;
      return colour;
    };
    QCOMPARE(FirstWrongBoardPixel(pixel), QString());
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  forms::PrepareToolkit();
  QApplication application(argc, argv);
  HiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_hidpi.moc"
