// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRgb>

namespace forms {

// A colour as a control holds it: an RGB value (opaque), or one of the system's colours, a role
// that the scheme in use resolves when the control paints (ColorToRGB).
using TColor = QRgb;

// The system's colours, by role.
enum TSystemColor : unsigned {
  scBtnFace,
  scBtnHighlight,
  sc3DLight,
  scBtnShadow,
  sc3DDkShadow,
  scWindowText,
  scGrayText,
  scHighlight,
  scHighlightText,
  scWindow,
  scSystemColorCount
};

// The marker of a system colour; RGB values are opaque, so no RGB value carries it.
inline constexpr TColor clSystemColor = 0x80000000;

inline constexpr TColor clBtnFace = clSystemColor | scBtnFace;
inline constexpr TColor clBtnHighlight = clSystemColor | scBtnHighlight;
inline constexpr TColor cl3DLight = clSystemColor | sc3DLight;
inline constexpr TColor clBtnShadow = clSystemColor | scBtnShadow;
inline constexpr TColor cl3DDkShadow = clSystemColor | sc3DDkShadow;
inline constexpr TColor clWindowText = clSystemColor | scWindowText;
inline constexpr TColor clGrayText = clSystemColor | scGrayText;
inline constexpr TColor clHighlight = clSystemColor | scHighlight;
inline constexpr TColor clHighlightText = clSystemColor | scHighlightText;
inline constexpr TColor clWindow = clSystemColor | scWindow;

// A fixed colour: the same in every scheme.
inline constexpr TColor clBlue = 0xFF0000FF;

// The RGB value of a colour in the scheme in use (scheme.h).
TColor ColorToRGB(TColor color);
inline QColor ToQColor(TColor color) {
  return QColor::fromRgb(ColorToRGB(color));
}

}  // namespace forms
