// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>

namespace forms {

// One classic palette for every window, so that bevels and bars have exact, testable colours.
using TColor = QRgb;

inline constexpr TColor clBtnFace = 0xFFC0C0C0;
inline constexpr TColor clBtnHighlight = 0xFFFFFFFF;
inline constexpr TColor cl3DLight = 0xFFDFDFDF;
inline constexpr TColor clBtnShadow = 0xFF808080;
inline constexpr TColor cl3DDkShadow = 0xFF000000;
inline constexpr TColor clWindowText = 0xFF000000;
inline constexpr TColor clGrayText = 0xFF808080;
inline constexpr TColor clHighlight = 0xFF000080;
inline constexpr TColor clHighlightText = 0xFFFFFFFF;
inline constexpr TColor clWindow = 0xFFFFFFFF;
inline constexpr TColor clBlue = 0xFF0000FF;

}  // namespace forms
