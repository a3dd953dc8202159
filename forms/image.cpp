// SPDX-License-Identifier: MIT
#include "image.h"

#include <QPainter>

namespace forms {

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  Invalidate();
}

void TImage::SetCenter(bool center) {
  center_ = center;
  Invalidate();
}

QRect TImage::PictureRect() const {
  // Layout units, not raw pixels: a 64-pixel-wide picture with a device pixel ratio of 2 takes 32.
  const QSize size = picture_.deviceIndependentSize().toSize();
  if (!center_) return QRect(QPoint(0, 0), size);
  // A picture larger than the control gets a negative offset and overhangs both sides: 140 wide in
  // 100 starts at -20.
  return QRect((Width() - size.width()) / 2, (Height() - size.height()) / 2, size.width(),
               size.height());
}

void TImage::Paint(QPainter& painter) {
  // Transparent: only the picture's own pixels are drawn.
  if (!picture_.isNull()) painter.drawPixmap(PictureRect(), picture_);
}

}  // namespace forms
