// SPDX-License-Identifier: MIT
// Whether a compositor would show the program's X11 windows scaled, from its screens and from
// what Xwayland says of its own.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace forms {

// A screen as the compositor describes it.
struct ScreenLayout {
  QSize pixels;   // its current mode, in its own pixels
  QRect logical;  // the area it stands for in the desktop's layout; empty where not told
  int scale = 1;  // the integer scale of its windows' buffers
};

// Xwayland as a program finds it: the size of its screen (its root window), and the scale the
// toolkit draws at there (the X resources' Xft.dpi over 96).
struct XServer {
  QSize root;
  double drawScale = 1;
};

// Whether a compositor with these screens would show the program's X11 windows scaled, and so
// blurred. Xwayland's screen is the screens' logical layout, each logical pixel one X pixel
// (sway, KWin 5, mutter up to 49) or, where Xwayland is told to draw at the scale itself, as
// many each way as the highest scale (KWin 6 where X11 programs scale themselves) or that scale
// rounded up (mutter 50): the X server's screen against the layout says which. X11 windows are
// shown pixel for pixel where every screen's X pixels are its own, and drawn at their size where
// the toolkit draws at Xwayland's scale. `x`: where there is no X server, or it was not asked, the
// layout alone says.
bool ScalesX11Windows(const std::vector<ScreenLayout>& screens, const std::optional<XServer>& x);

// The scale the toolkit draws at on an X server with these X resources: their Xft.dpi over 96,
// 1 where it is not set.
double XftScale(const QByteArray& resources);

// The X server that DISPLAY names, connected to for the question; nothing where none answers.
std::optional<XServer> AskXServer();

}  // namespace forms
