// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace forms {

// What a Wayland compositor's registry tells before the toolkit connects.
struct Compositor {
  // It offers the xdg-decoration protocol: it draws its windows' frames itself (sway and KWin
  // do; mutter does not).
  bool drawsFrames = false;
  // It lays out some screen in logical pixels fewer than the screen's own: an X11 window there,
  // drawn at one pixel per logical pixel, is shown enlarged, and blurred.
  bool enlargesX11Windows = false;
};

// Asks the compositor that WAYLAND_DISPLAY names, over a connection of its own, closed again;
// nothing where no compositor answers.
std::optional<Compositor> AskCompositor();

}  // namespace forms
