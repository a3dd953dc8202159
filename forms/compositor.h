// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace forms {

// What a Wayland compositor's registry tells before the toolkit connects.
struct Compositor {
  // It offers the xdg-decoration protocol: it draws its windows' frames itself (sway and KWin
  // do; mutter does not).
  bool drawsFrames = false;
  // On some screen it shows an X11 window other than one of the window's pixels to one of the
  // screen's: enlarged (or made smaller), and so blurred.
  bool scalesX11Windows = false;
};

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

// Asks the compositor that WAYLAND_DISPLAY names, over a connection of its own, closed again;
// nothing where no compositor answers. `x11`: DISPLAY names an X server too, asked about its
// screen where some screen is scaled.
std::optional<Compositor> AskCompositor(bool x11);

}  // namespace forms
