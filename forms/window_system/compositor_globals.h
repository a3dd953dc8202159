// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace forms {

// What a Wayland compositor's registry and screens tell before the toolkit connects.
struct Compositor {
  // It offers the xdg-decoration protocol: it draws its windows' frames itself (sway and KWin
  // do; mutter does not).
  bool drawsFrames = false;
  // On some screen it shows an X11 window other than one of the window's pixels to one of the
  // screen's: enlarged (or made smaller), and so blurred.
  bool scalesX11Windows = false;
  // The version of xdg-shell it offers; 0 where it offers none.
  uint32_t shellVersion = 0;
};

// Asks the compositor that WAYLAND_DISPLAY names, over a connection of its own, closed again;
// nothing where no compositor answers. `x11`: DISPLAY names an X server too, asked about its
// screen where some screen is scaled.
std::optional<Compositor> AskCompositor(bool x11);

}  // namespace forms
