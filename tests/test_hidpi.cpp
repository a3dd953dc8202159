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
    const auto pixel = [&](int x, int y) -> QRgb {
      const QPoint at = (client + QPoint(x, y)) * 2;
      const QRgb colour = image.pixel(at) & 0xFFFFFF;
      for (const QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
        if ((image.pixel(at + d) & 0xFFFFFF) != colour) return 0xDEADBE;
      return colour;
    };
    constexpr QRgb blue = clBlue & 0xFFFFFF, face = clBtnFace & 0xFFFFFF;
    // Bottle 1 holds 3 litres: 86 rows above its bottom frame, 93 columns; bottle 2 is full.
    for (const QPoint p : {QPoint(18, 192), QPoint(110, 192), QPoint(18, 277), QPoint(110, 277),
                           QPoint(130, 132), QPoint(222, 278)})
      QCOMPARE(pixel(p.x(), p.y()), blue);
    QCOMPARE(pixel(18, 191), clBtnHighlight & 0xFFFFFF);  // the panel's bevel above the water
    QCOMPARE(pixel(60, 150), face);
    QCOMPARE(pixel(111, 200), cl3DLight & 0xFFFFFF);  // the frame right of the water
    // Frames and bevels: each line one logical pixel, in its own colour.
    QCOMPARE(pixel(240, 190), clBtnShadow & 0xFFFFFF);
    QCOMPARE(pixel(241, 191), cl3DDkShadow & 0xFFFFFF);
    QCOMPARE(pixel(242, 192), clBtnHighlight & 0xFFFFFF);
    QCOMPARE(pixel(336, 279), clBtnHighlight & 0xFFFFFF);
    QCOMPARE(pixel(0, 300), clBtnShadow & 0xFFFFFF);
    QCOMPARE(pixel(200, 305), clBtnShadow & 0xFFFFFF);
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
