// SPDX-License-Identifier: MIT
#pragma once

#include <QRegularExpression>
#include <initializer_list>

#include "forms/label.h"

// Places an auto-sized text label, as both information windows lay out their lines.
inline void PlaceText(forms::TLabel& label, forms::TWinControl& parent, int left, int top,
                      const forms::TFont& font, const QString& caption) {
  label.SetParent(&parent);
  label.SetBounds(left, top, 0, 0);
  label.SetFont(font);
  label.SetCaption(caption);
}

// Lines of one paragraph, laid out label by label, read as the sentences they are: the first
// label reads the whole paragraph, the lines after it are left out. A line that ends in a
// hyphen breaks its last word; runs of spaces are one space.
inline void ReadAsOne(std::initializer_list<forms::TLabel*> lines) {
  QString text;
  for (const forms::TLabel* line : lines) {
    if (text.endsWith(u'-'))
      text.chop(1);
    else if (!text.isEmpty())
      text += u' ';
    text += line->Caption().trimmed();
  }
  text.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
  for (forms::TLabel* line : lines) line->SetAccessibleHidden(line != *lines.begin());
  (*lines.begin())->SetAccessibleName(text);
}
