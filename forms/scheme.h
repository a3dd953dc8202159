// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "colors.h"

namespace forms {

// The RGB value of each system colour.
struct TColorScheme {
  std::array<TColor, scSystemColorCount> colors{};

  TColor& operator[](TSystemColor role) { return colors[role]; }
  TColor operator[](TSystemColor role) const { return colors[role]; }
  bool operator==(const TColorScheme&) const = default;
};

// The classic grey scheme the program was designed in.
TColorScheme ClassicScheme();

// A high-contrast scheme from a desktop's few colours. The edges of 3-D frames are blends of the
// face and the text, so that every line keeps its place and stands apart from the face.
TColorScheme HighContrastScheme(TColor face, TColor text, TColor grayText, TColor highlight,
                                TColor highlightText, TColor window);
// The program's own, where the desktop asks for high contrast but names no colours: white on
// black, disabled text grey at more than 4.5:1.
TColorScheme HighContrastScheme();

// The scheme system colours resolve to; the classic one until another is set.
const TColorScheme& CurrentScheme();
void SetCurrentScheme(const TColorScheme& scheme);

}  // namespace forms
