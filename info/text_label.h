// SPDX-License-Identifier: MIT
#pragma once

#include "forms/label.h"

// Places an auto-sized text label, as both information windows lay out their lines.
inline void PlaceText(forms::TLabel& label, forms::TWinControl& parent, int left, int top,
                      const forms::TFont& font, const QString& caption) {
  label.SetParent(&parent);
  label.SetBounds(left, top, 0, 0);
  label.SetFont(font);
  label.SetCaption(caption);
}
