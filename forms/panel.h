// SPDX-License-Identifier: MIT
#pragma once

#include "bevel.h"
#include "control.h"

namespace forms {

// A panel: a raised bevel just inside its client area and, with a single border, the sunken
// client edge around it.
class TPanel : public TWinControl {
 public:
  TPanel();

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  void SetBevelOuter(TBevelCut cut);
  void SetBevelInner(TBevelCut cut);

  QMargins BorderWidth() const override;

 protected:
  void PaintWindow(QPainter& painter) override;

 private:
  TBorderStyle borderStyle_ = bsNone;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
};

}  // namespace forms
