// SPDX-License-Identifier: MIT
#include "label.h"

#include <QFontMetrics>
#include <QPainter>

namespace forms {

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
  layout_ = layout;
  Invalidate();
}

void TLabel::SetCaption(const QString& caption) {
  TControl::SetCaption(caption);
  AdjustSize();
}

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustSize();
}

void TLabel::AdjustSize() {
  // Measuring loads the font: a label measures itself only once its window is about to show.
  if (!autoSize_ || !IsLoaded()) return;
  const QFontMetrics metrics(Font());
  SetBounds(Left(), Top(), metrics.horizontalAdvance(Caption()), metrics.height());
}

void TLabel::Paint(QPainter& painter) {
  const QRect rect(0, 0, Width(), Height());
  painter.fillRect(rect, ToQColor(Color()));
  if (Caption().isEmpty()) return;
  int flags = Qt::TextSingleLine;
  flags |= alignment_ == taCenter         ? Qt::AlignHCenter
           : alignment_ == taRightJustify ? Qt::AlignRight
                                          : Qt::AlignLeft;
  flags |= layout_ == tlCenter   ? Qt::AlignVCenter
           : layout_ == tlBottom ? Qt::AlignBottom
                                 : Qt::AlignTop;
  painter.setFont(Font());
  if (Enabled()) {
    painter.setPen(ToQColor(clWindowText));
    painter.drawText(rect, flags, Caption());
  } else {
    // Embossed: a highlight copy one pixel down and right under the grey text (the shadows'
    // colour in the classic scheme; a high-contrast one keeps it readable on the face).
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawText(rect.translated(1, 1), flags, Caption());
    painter.setPen(ToQColor(clGrayText));
    painter.drawText(rect, flags, Caption());
  }
}

}  // namespace forms
