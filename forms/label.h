// SPDX-License-Identifier: MIT
#pragma once

#include "control.h"

namespace forms {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// An opaque text label, a graphic control. With AutoSize it takes the size of its one-line text.
class TLabel : public TControl {
 public:
  TLabel() = default;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  void SetAlignment(TAlignment alignment);
  void SetLayout(TTextLayout layout);
  void SetCaption(const QString& caption) override;

  void Paint(QPainter& painter) override;
  void Loaded() override;

 protected:
  void FontChanged() override { AdjustSize(); }

 private:
  void AdjustSize();

  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
};

}  // namespace forms
