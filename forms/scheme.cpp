// SPDX-License-Identifier: MIT
#include "scheme.h"

#include <cassert>
#include <cmath>

namespace forms {

namespace {

// Holds the one colour scheme that system colours resolve through. It starts as the classic scheme
// on first use. SetCurrentScheme overwrites it in place, and ColorToRGB looks roles up in it at
// each call, so a change counts from the next lookup. ClassicScheme and HighContrastScheme only
// build values and leave it alone.
TColorScheme& Current() {
  static TColorScheme scheme = ClassicScheme();
  return scheme;
}

// The colour eighths of the way from one colour to another.
TColor Blend(TColor from, TColor to, int eighths) {
  // Rounds to the nearest step: 4 eighths from 0 to 255 is 127.5, which gives 128. qRgb then makes
  // the result opaque, whatever alpha came in.
  const auto channel = [&](int a, int b) {
    return a + static_cast<int>(std::lround((b - a) * eighths / 8.0));
  };
  return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
              channel(qBlue(from), qBlue(to)));
}

}  // namespace

TColorScheme ClassicScheme() {
  TColorScheme scheme;
  scheme[scBtnFace] = 0xFFC0C0C0;
  scheme[scBtnHighlight] = 0xFFFFFFFF;
  scheme[sc3DLight] = 0xFFDFDFDF;
  scheme[scBtnShadow] = 0xFF808080;
  scheme[sc3DDkShadow] = 0xFF000000;
  scheme[scWindowText] = 0xFF000000;
  scheme[scGrayText] = 0xFF808080;
  scheme[scHighlight] = 0xFF000080;
  scheme[scHighlightText] = 0xFFFFFFFF;
  scheme[scWindow] = 0xFFFFFFFF;
  return scheme;
}

TColorScheme HighContrastScheme(TColor face, TColor text, TColor grayText, TColor highlight,
                                TColor highlightText, TColor window) {
  TColorScheme scheme;
  scheme[scBtnFace] = face | 0xFF000000;
  scheme[scBtnHighlight] = Blend(face, text, 6);
  scheme[sc3DLight] = Blend(face, text, 3);
  scheme[scBtnShadow] = Blend(face, text, 4);
  scheme[sc3DDkShadow] = text | 0xFF000000;
  scheme[scWindowText] = text | 0xFF000000;
  scheme[scGrayText] = grayText | 0xFF000000;
  scheme[scHighlight] = highlight | 0xFF000000;
  scheme[scHighlightText] = highlightText | 0xFF000000;
  scheme[scWindow] = window | 0xFF000000;
  return scheme;
}

TColorScheme HighContrastScheme() {
  TColorScheme scheme =
      HighContrastScheme(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000);
  // Disabled text in the shadows' grey, as in the classic scheme: on black it is 5.3:1.
  scheme[scGrayText] = scheme[scBtnShadow];
  return scheme;
}

// The reference is to the shared scheme itself, so a later SetCurrentScheme shows through it.
const TColorScheme& CurrentScheme() {
  return Current();
}

void SetCurrentScheme(const TColorScheme& scheme) {
  Current() = scheme;
}

TColor ColorToRGB(TColor color) {
  // Only the top byte marks a system colour; others return unchanged, alpha included.
  if ((color & 0xFF000000) != clSystemColor) return color;
  const unsigned role = color & 0xFF;
  assert(role < scSystemColorCount);
  return Current()[static_cast<TSystemColor>(role)];
}

}  // namespace forms
