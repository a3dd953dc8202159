// SPDX-License-Identifier: MIT
#include "bevel.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "colors.h"

namespace forms {

namespace {

// Lines are drawn in device pixels. At a fractional scale a logical pixel covers one device
// pixel or two, by its position, so a line one logical pixel wide would change width from side
// to side. Each line is instead the same whole number of device pixels wide everywhere, laid
// against the device pixels the toolkit fills for the rectangle it lines; rounded down, so that
// the two lines of a sunken edge always fit in its two logical pixels.
class DeviceLines {
 public:
  explicit DeviceLines(QPainter& painter)
      : painter_(painter),
        toDevice_(painter.deviceTransform()),
        fromDevice_(toDevice_.inverted()),
        width_(std::max(1, qFloor(toDevice_.m11()))) {}

  int Width() const { return width_; }

  // The device pixels the toolkit fills for the logical rectangle: each edge rounded alone.
  QRect Pixels(const QRect& logical) const {
    const QRectF mapped = toDevice_.mapRect(QRectF(logical));
    return QRect(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                 QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
  }

  void Fill(const QRect& device, TColor colour) {
    painter_.fillRect(fromDevice_.mapRect(QRectF(device)), ToQColor(colour));
  }

  // One line along the inside of the device rectangle.
  void Frame(const QRect& d, TColor topLeft, TColor bottomRight) {
    const int w = width_;
    Fill(QRect(d.left(), d.top(), d.width() - w, w), topLeft);
    Fill(QRect(d.left(), d.top(), w, d.height() - w), topLeft);
    Fill(QRect(d.left(), d.bottom() - w + 1, d.width(), w), bottomRight);
    Fill(QRect(d.right() - w + 1, d.top(), w, d.height()), bottomRight);
  }

  void Bevel(const QRect& d, TBevelCut cut) {
    if (cut == bvRaised) Frame(d, clBtnHighlight, clBtnShadow);
    if (cut == bvLowered) Frame(d, clBtnShadow, clBtnHighlight);
  }

 private:
  QPainter& painter_;
  QTransform toDevice_, fromDevice_;
  int width_;
};

}  // namespace

void DrawBevel(QPainter& painter, const QRect& rect, TBevelCut outer, TBevelCut inner) {
  DeviceLines lines(painter);
  QRect device = lines.Pixels(rect);
  lines.Bevel(device, outer);
  if (outer != bvNone) device.adjust(lines.Width(), lines.Width(), -lines.Width(), -lines.Width());
  lines.Bevel(device, inner);
}

void DrawClientEdge(QPainter& painter, const QRect& rect, TColor around) {
  DeviceLines lines(painter);
  const int w = lines.Width();
  // The edge lies against the client area, as at a whole scale; the device pixels that rounding
  // leaves between it and the window's edge take the colour around the window.
  const QRect client = lines.Pixels(rect.adjusted(2, 2, -2, -2));
  lines.Fill(lines.Pixels(rect), around);
  lines.Frame(client.adjusted(-2 * w, -2 * w, 2 * w, 2 * w), clBtnShadow, clBtnHighlight);
  lines.Frame(client.adjusted(-w, -w, w, w), cl3DDkShadow, cl3DLight);
}

}  // namespace forms
