// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>

#include "control.h"

namespace forms {

// A picture, a graphic control: drawn at its own size, in the middle with Center.
class TImage : public TControl {
 public:
  void SetPicture(const QPixmap& picture);
  void SetCenter(bool center);
  // Where the picture lands, in the image's coordinates.
  QRect PictureRect() const;

  void Paint(QPainter& painter) override;

 private:
  QPixmap picture_;
  bool center_ = false;
};

}  // namespace forms
