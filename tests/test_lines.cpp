// SPDX-License-Identifier: MIT
// At any scale a line one logical pixel wide is drawn one whole number of device pixels wide, the
// same on every side and along its whole length, in the palette's own colours; the water keeps
// the device pixels its logical rectangle covers. CTest runs it at scales 1, 1.25, 1.5, 1.75 and 2
// (QT_SCALE_FACTOR), as a desktop's scale or its larger text sets them.
#include <QtMath>
#include <map>
#include <set>

#include "harness.h"
#include "info/aboutunt.h"
#include "test_main.h"

using namespace forms;

Q_DECLARE_METATYPE(Levels)

namespace {

// The colours a board is drawn in, by name; any other is a blend.
// A colour as the classic scheme draws it.
QRgb Rgb(TColor colour) {
  return ColorToRGB(colour) & 0xFFFFFF;
}

const std::map<QRgb, QString> kPalette = {
    {Rgb(clBtnFace), "face"},     {Rgb(clBtnHighlight), "highlight"},
    {Rgb(clBtnShadow), "shadow"}, {Rgb(cl3DDkShadow), "dark shadow"},
    {Rgb(cl3DLight), "light"},    {Rgb(clBlue), "water"}};

QString ColourName(QRgb colour) {
  const auto known = kPalette.find(colour & 0xFFFFFF);
  return known != kPalette.end() ? known->second : QString("%1").arg(colour, 6, 16, QChar('0'));
}

// The device pixels the toolkit fills for a logical rectangle: each edge rounded on its own.
QRect DevicePixels(const QRect& logical, qreal scale) {
  return QRect(QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
               QPoint(qRound((logical.right() + 1) * scale) - 1,
                      qRound((logical.bottom() + 1) * scale) - 1));
}

QRect InWindow(const TWinControl& control) {
  return QRect(control.Handle()->mapTo(control.Handle()->window(), QPoint()),
               control.Handle()->size());
}

// The lines along the inside of a rectangle, from the outermost in, on the top and left sides
// and on the bottom and right. The first `edge` of them lie outside the client area; a water bar
// paints over the client area, so the lines after those may be under water.
struct Framed {
  QString name;
  QRect rect;  // in the window's logical coordinates
  std::vector<TColor> topLeft, bottomRight;
  int edge = 0;
  QRect covered = {};  // something else drawn there (the size grip): not measured
};

const TColor H = clBtnHighlight, S = clBtnShadow, K = cl3DDkShadow, L = cl3DLight;

std::vector<Framed> MainWindowLines() {
  std::vector<Framed> lines = {{"Panel1", InWindow(Principal->Panel1), {H}, {S}}};
  const std::pair<const char*, const TPanel*> bottles[] = {{"Garrafa1", &Principal->Garrafa1},
                                                           {"Garrafa2", &Principal->Garrafa2},
                                                           {"Garrafa3", &Principal->Garrafa3}};
  for (const auto& [name, bottle] : bottles)
    lines.push_back({name, InWindow(*bottle), {S, K, H}, {H, L, S}, 2});
  const TStatusBar& bar = Principal->StatusBar1;
  const QPoint at = InWindow(bar).topLeft();
  for (int i = 0; i < bar.PanelCount(); ++i)
    lines.push_back({QString("status panel %1").arg(i),
                     bar.PanelRect(i).translated(at),
                     {S},
                     {H},
                     0,
                     bar.SizeGripRect().translated(at)});
  return lines;
}

std::vector<Framed> AboutLines() {
  return {
      {"Panel2", InWindow(About->Panel2), {H, S}, {S, H}},
      {"the picture's frame", InWindow(*About->Image1.Parent()), {S, K, H, S}, {H, L, S, H}, 2}};
}

enum Side { kLeft, kTop, kRight, kBottom };
const char* const kSideNames[] = {"left", "top", "right", "bottom"};

struct Run {
  QRgb colour;
  int length;
};

QString Describe(const std::vector<Run>& runs) {
  QStringList parts;
  for (const Run& run : runs)
    parts << QString("%1 x%2").arg(ColourName(run.colour)).arg(run.length);
  return parts.join(", ");
}

// Measures each line of a frame across each side, at every device pixel along it away from the
// corners: the widths seen, by frame, side and colour. The first scan that does not show the
// frame's lines in order, in the palette, is described in `fault`.
class Measure {
 public:
  Measure(const QImage& image, qreal scale) : image_(image), scale_(scale) {}

  void Frame(const Framed& framed) {
    const QRect device = DevicePixels(framed.rect, scale_);
    const QRect covered = DevicePixels(framed.covered, scale_);
    for (const Side side : {kLeft, kTop, kRight, kBottom}) {
      const std::vector<TColor>& lines =
          side == kLeft || side == kTop ? framed.topLeft : framed.bottomRight;
      const bool across = side == kLeft || side == kRight;  // a scan runs along x
      // Corners join two sides: the lines' depth, and a pixel more, is left out at each end.
      const int corner = qCeil((lines.size() + 1) * scale_);
      const int from = (across ? device.top() : device.left()) + corner;
      const int to = (across ? device.bottom() : device.right()) - corner;
      int measured = 0;
      for (int along = from; along <= to; ++along)
        if (Scan(framed, side, lines, device, covered, along)) ++measured;
      if (measured == 0)
        Fail(QString("%1 %2: not measured anywhere").arg(framed.name, kSideNames[side]));
    }
  }

  std::map<QString, std::set<int>> widths;
  QString fault;

 private:
  // One scan from a logical pixel outside the frame to the logical pixel inside its lines;
  // false where something else covers it.
  bool Scan(const Framed& framed, Side side, const std::vector<TColor>& lines, const QRect& device,
            const QRect& covered, int along) {
    const bool across = side == kLeft || side == kRight;
    const int step = side == kLeft || side == kTop ? 1 : -1;
    const int edge = side == kLeft    ? device.left()
                     : side == kTop   ? device.top()
                     : side == kRight ? device.right()
                                      : device.bottom();
    const int limit = across ? image_.width() : image_.height();
    const int first = std::clamp(edge - step * qCeil(scale_), 0, limit - 1);
    const int last = edge + step * (qCeil((lines.size() + 1) * scale_) - 1);
    const auto point = [&](int at) { return across ? QPoint(at, along) : QPoint(along, at); };
    if (QRect(point(first), point(last)).normalized().intersects(covered)) return false;

    std::vector<Run> runs;
    for (int at = first; at != last + step; at += step) {
      const QRgb colour = image_.pixel(point(at)) & 0xFFFFFF;
      if (!runs.empty() && runs.back().colour == colour)
        ++runs.back().length;
      else
        runs.push_back({colour, 1});
    }
    const QString where = QString("%1 %2 at %3 %4: %5")
                              .arg(framed.name, kSideNames[side], across ? "y" : "x")
                              .arg(along)
                              .arg(Describe(runs));
    for (const Run& run : runs)
      if (!kPalette.count(run.colour)) return Fail("a colour outside the palette, " + where);
    // The face around the frame, where the window has any there, then the lines in order, then
    // what they enclose.
    size_t i = runs.front().colour == Rgb(clBtnFace) ? 1 : 0;
    for (size_t line = 0; line < lines.size(); ++line, ++i) {
      const bool underWater =
          static_cast<int>(line) >= framed.edge && i < runs.size() && runs[i].colour == Rgb(clBlue);
      if (underWater) break;
      if (i + 1 >= runs.size()) return Fail("lines missing, " + where);
      if (runs[i].colour != Rgb(lines[line]))
        return Fail(QString("line %1 should be %2, ").arg(line + 1).arg(ColourName(lines[line])) +
                    where);
      widths[QString("%1 %2 line %3 (%4)")
                 .arg(framed.name, kSideNames[side])
                 .arg(line + 1)
                 .arg(ColourName(runs[i].colour))]
          .insert(runs[i].length);
    }
    return true;
  }

  bool Fail(const QString& what) {
    if (fault.isEmpty()) fault = what;
    return true;
  }

  const QImage& image_;
  qreal scale_;
};

void SetLevels(const Levels& levels) {
  for (int bottle = 1; bottle <= 3; ++bottle) Principal->Muda(bottle, levels[bottle - 1]);
}

// The window in device pixels, at the scale the test was started with.
QImage Grab(QWidget* window, qreal& scale) {
  const QPixmap grab = window->grab();
  scale = grab.devicePixelRatio();
  return grab.toImage().convertToFormat(QImage::Format_RGB32);
}

qreal ScaleAsked() {
  return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
             : 1.0;
}

}  // namespace

class LinesTest : public QObject {
  Q_OBJECT

 private slots:
  void linesHaveOneWidth_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<Levels>("levels");
    QTest::newRow("main window, empty bottles") << "Principal" << Levels{0, 0, 0};
    QTest::newRow("main window, some water") << "Principal" << Levels{3, 2, 1};
    QTest::newRow("main window, full bottles") << "Principal" << Levels{8, 5, 3};
    QTest::newRow("About") << "About" << kStart;
  }

  void linesHaveOneWidth() {
    QFETCH(QString, window);
    QFETCH(Levels, levels);
    Program program;
    SetLevels(levels);
    QWidget* shown = Principal->Window();
    std::vector<Framed> lines = MainWindowLines();
    if (window == "About") {
      Principal->Sobre1.Click();
      shown = About->Window();
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      lines = AboutLines();
    }
    qreal scale = 0;
    const QImage image = Grab(shown, scale);
    QCOMPARE(scale, ScaleAsked());

    Measure measure(image, scale);
    for (const Framed& framed : lines) measure.Frame(framed);
    QVERIFY2(measure.fault.isEmpty(), qPrintable(measure.fault));
    // One width along each line, the same for every line, whole device pixels near the scale.
    std::map<int, QStringList> byWidth;
    QStringList uneven;
    for (const auto& [line, seen] : measure.widths) {
      for (const int width : seen) byWidth[width] << line;
      if (seen.size() > 1) uneven << line;
    }
    QStringList widths;
    for (const auto& [width, named] : byWidth)
      widths << QString("%1 device pixels: %2").arg(width).arg(named.join(", "));
    QVERIFY2(uneven.isEmpty(),
             qPrintable("uneven along " + uneven.join(", ") + "; " + widths.join("; ")));
    QVERIFY2(byWidth.size() == 1, qPrintable("lines of different widths, " + widths.join("; ")));
    const int width = byWidth.begin()->first;
    QVERIFY2(width >= std::max(1, qFloor(scale)) && width <= qCeil(scale),
             qPrintable(widths.first()));
  }

  void waterCoversItsDevicePixels() {
    Program program;
    SetLevels({3, 2, 1});
    qreal scale = 0;
    const QImage image = Grab(Principal->Window(), scale);
    QCOMPARE(scale, ScaleAsked());
    for (int bottle = 1; bottle <= 3; ++bottle) {
      const TPanel& panel = program.Bottle(bottle);
      const QRect visible = (program.Bar(bottle).BoundsRect() & panel.ClientRect())
                                .translated(InWindow(panel).topLeft() + panel.ClientOrigin());
      const QRect device = DevicePixels(visible, scale);
      // The blue pixels of the bottle, and how many of those the bar should fill are not blue.
      QRect blue;
      int notBlue = 0;
      const QRect around = DevicePixels(InWindow(panel), scale);
      for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
          const bool isBlue = (image.pixel(x, y) & 0xFFFFFF) == Rgb(clBlue);
          if (isBlue) blue |= QRect(x, y, 1, 1);
          if (device.contains(x, y) && !isBlue) ++notBlue;
        }
      QCOMPARE(blue, device);
      QCOMPARE(notBlue, 0);
    }
  }
};

DORVANTA_TEST_MAIN(LinesTest)
#include "test_lines.moc"
